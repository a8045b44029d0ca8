/*
 * Builds the server call that sets the read state of the given ids and hands it with the callback
 * to AsyncUseCase.
 */
#include "sdk/pushnotifications/set_notifications_read_use_case.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

void SetNotificationsReadUseCase::execute(std::vector<std::string> notificationIds, bool read,
                                          std::shared_ptr<CompletionCallback> callback) {
  AsyncUseCase::execute(communication()->setNotificationsRead(std::move(notificationIds), read), std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications

/*
 * Builds the server call for a send and hands it with the callback to AsyncUseCase.
 */
#include "sdk/pushnotifications/send_notifications_use_case.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

void SendNotificationsUseCase::execute(std::vector<std::string> recipients,
                                       std::shared_ptr<NotificationContent> content,
                                       std::shared_ptr<Callback<std::shared_ptr<NotificationsSummary>>> callback) {
  // The qualified name is needed: this class's own execute hides the base one.
  AsyncUseCase::execute(communication()->sendNotification(std::move(recipients), std::move(content)),
                        std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications

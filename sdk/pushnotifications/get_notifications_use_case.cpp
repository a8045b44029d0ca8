/*
 * Turns the query into a stream that yields the notifications, then hands it with the callback to
 * the base class, which runs it.
 */
#include "sdk/pushnotifications/get_notifications_use_case.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

void GetNotificationsUseCase::execute(std::shared_ptr<NotificationsQuery> query,
                                      std::shared_ptr<Callback<std::vector<std::shared_ptr<Notification>>>> callback) {
  AsyncUseCase::execute(communication()->getNotifications(std::move(query)), std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications

/*
 * Gets the count request from the communication layer as a stream and lets the base class run it
 * and answer the callback.
 */
#include "sdk/pushnotifications/get_notifications_count_use_case.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

void GetNotificationsCountUseCase::execute(std::shared_ptr<NotificationsCountQuery> query,
                                           std::shared_ptr<Callback<int32_t>> callback) {
  AsyncUseCase::execute(communication()->getNotificationsCount(std::move(query)), std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications

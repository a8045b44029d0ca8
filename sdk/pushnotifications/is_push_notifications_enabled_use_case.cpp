/*
 * Builds the server call first, then lets AsyncUseCase::execute run it and answer the callback,
 * which it takes over.
 */
#include "sdk/pushnotifications/is_push_notifications_enabled_use_case.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

void IsPushNotificationsEnabledUseCase::execute(std::shared_ptr<Callback<bool>> callback) {
  AsyncUseCase::execute(communication()->isPushNotificationsEnabled(), std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications

/*
 * Builds the server call that carries the on/off switch and hands it with the callback to
 * AsyncUseCase.
 */
#include "sdk/pushnotifications/set_push_notifications_enabled_use_case.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

void SetPushNotificationsEnabledUseCase::execute(bool enabled, std::shared_ptr<CompletionCallback> callback) {
  AsyncUseCase::execute(communication()->setPushNotificationsEnabled(enabled), std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications

// The host's request to register for push notifications: asks the platform's PushRegistrator with true,
// whatever the app's automatic-registration setting says. Synchronous, on the caller's thread; the
// device token arrives later through the app-delegate hook.
#pragma once

#include "sdk/internal/core/usecase/use_case.h"

namespace tellovant::sdk::pushnotifications {

class RegisterForPushNotificationsUseCase : public internal::core::usecase::UseCase {
 public:
  // Runs a new RegisterForPushNotificationsFunc (made with InjectorClass::create) with true.
  void execute();
};

}  // namespace tellovant::sdk::pushnotifications

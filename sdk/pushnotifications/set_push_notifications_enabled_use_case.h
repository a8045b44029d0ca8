// Switches push notifications for the signed-in user on or off on the server. One server call in the
// background; the completion arrives on the main-thread scheduler. Make it with InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::pushnotifications {

class SetPushNotificationsEnabledUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Raises NullPointerException "Callback can not be null" for a null callback, before anything is sent.
  void execute(bool enabled, std::shared_ptr<CompletionCallback> callback);
};

}  // namespace tellovant::sdk::pushnotifications

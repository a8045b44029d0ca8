// Asks the server whether push notifications are on for the signed-in user; the server's answer reaches
// the callback unchanged, on the main-thread scheduler. Make it with InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::pushnotifications {

class IsPushNotificationsEnabledUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Raises NullPointerException "Callback can not be null" for a null callback, before anything is sent.
  void execute(std::shared_ptr<Callback<bool>> callback);
};

}  // namespace tellovant::sdk::pushnotifications

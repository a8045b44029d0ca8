// Registers the device's push token with the server through RegisterOnPushServerFunc. Every token the
// platform reports is sent, unchecked and unstored; one server call in the background, the completion
// on the main-thread scheduler. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::pushnotifications {

class RegisterOnPushServerUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Raises NullPointerException "Callback can not be null" for a null callback, before anything is sent.
  void execute(std::optional<std::string> token, std::shared_ptr<CompletionCallback> callback);
};

}  // namespace tellovant::sdk::pushnotifications

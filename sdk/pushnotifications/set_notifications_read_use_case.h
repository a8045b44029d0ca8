// Marks notifications of the signed-in user's inbox read or unread. One server call in the background;
// the completion arrives on the main-thread scheduler. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::pushnotifications {

class SetNotificationsReadUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Raises NullPointerException "Callback can not be null" for a null callback, before anything is sent.
  void execute(std::vector<std::string> notificationIds, bool read, std::shared_ptr<CompletionCallback> callback);
};

}  // namespace tellovant::sdk::pushnotifications

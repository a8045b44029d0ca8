// Marks an opened push's notification read on the server, then delivers it to the listeners through
// InvokeNotificationListenersAndMartAsSentUseCase, also when marking it failed (the failure is only
// logged). The server call runs in the background; the delivery starts on the main-thread scheduler.
// Make it with InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::sdk::pushnotifications {

class MarkNotificationAsReadAndInvokeListenerUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Raises IllegalArgumentException "Notification can not be null" for a null container.
  void execute(const std::shared_ptr<VisibleNotificationContainer>& container);
};

}  // namespace tellovant::sdk::pushnotifications

// Processes a visible push that reached the core, received or opened: a push for another user than the
// signed-in one (by the user id in local storage) is logged and ignored. Once the SDK is initialised an
// opened push is marked read and delivered (MarkNotificationAsReadAndInvokeListenerUseCase), any other
// delivered (InvokeNotificationListenersAndMartAsSentUseCase). Before that, a push whose action needs no
// initialisation is delivered at once, and a push whose action needs it, or that was opened, is kept in
// the pending slot of PushNotificationsStateAppRepo until initialisation succeeds; after each successful
// initialisation the facade takes it with getAndRemovePendingPushNotification and runs this use case on
// it. Synchronous, on the caller's thread; listeners are never called inside execute. Make it with
// InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"
#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::sdk::pushnotifications {

class ProcessPushNotificationCompositeUseCase : public internal::core::usecase::UseCase {
 public:
  // Raises IllegalArgumentException "Notification can not be null" for a null container.
  void execute(const std::shared_ptr<VisibleNotificationContainer>& container);

  static auto injection() {
    return internal::core::component::describe<ProcessPushNotificationCompositeUseCase>()
        .inject(&ProcessPushNotificationCompositeUseCase::stateRepo_)
        .inject(&ProcessPushNotificationCompositeUseCase::localStorage_)
        .inject(&ProcessPushNotificationCompositeUseCase::sessionStateChecker_);
  }

 private:
  std::shared_ptr<PushNotificationsStateAppRepo> stateRepo_;                  // injected
  std::shared_ptr<internal::core::LocalStorage> localStorage_;                // injected
  std::shared_ptr<internal::core::SessionStateChecker> sessionStateChecker_;  // injected
};

}  // namespace tellovant::sdk::pushnotifications

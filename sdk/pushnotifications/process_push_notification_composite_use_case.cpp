/*
 * Decides what becomes of a visible push by checks in a fixed order: null, then owner, then
 * session state. Since the owner is compared first, a push for another user is neither delivered
 * nor put in the pending slot. Each delivery or read-marking step is created for one call, so
 * nothing is kept here between pushes.
 */
#include "sdk/pushnotifications/process_push_notification_composite_use_case.h"

#include <string>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/pushnotifications/invoke_notification_listeners_and_mart_as_sent_use_case.h"
#include "sdk/pushnotifications/mark_notification_as_read_and_invoke_listener_use_case.h"

namespace tellovant::sdk::pushnotifications {

namespace {

using internal::core::component::InjectorClass;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<ProcessPushNotificationCompositeUseCase>();
}

void deliver(const std::shared_ptr<VisibleNotificationContainer>& container) {
  InjectorClass::create<InvokeNotificationListenersAndMartAsSentUseCase>()->execute(container);
}

}  // namespace

void ProcessPushNotificationCompositeUseCase::execute(const std::shared_ptr<VisibleNotificationContainer>& container) {
  if (!container)
    throw internal::core::exception::IllegalArgumentException(std::string("Notification can not be null"));
  if (!container->isForUser(localStorage_->getString(internal::core::LocalStorageKey::USER_ID))) {
    logger().warn("Notification received for another user, won't process.");
    return;
  }
  if (sessionStateChecker_->isInitialized()) {
    if (container->wasClicked()) {
      InjectorClass::create<MarkNotificationAsReadAndInvokeListenerUseCase>()->execute(container);
    } else {
      deliver(container);
    }
    return;
  }
  // A clicked push that needs no initialisation meets both this test and the next: it is delivered
  // now and also saved, so that its click is handled when it is taken from the slot.
  if (!container->isInitRequired()) deliver(container);
  if (container->isInitRequired() || container->wasClicked()) {
    stateRepo_->savePendingPushNotificationWithExpiration(container);
  }
}

}  // namespace tellovant::sdk::pushnotifications

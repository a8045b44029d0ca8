/*
 * Both operations narrow the container to a visible notification, then pass it to the shared
 * facade, all inside the execution policy. The received path first filters by the stored user; the
 * click path does not filter, but tracks the event and marks the notification beforehand.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"

#include <utility>

#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::ios {

using sdk::pushnotifications::NotificationContainer;
using sdk::pushnotifications::VisibleNotificationContainer;

namespace {

// The notification of the push; a silent push (or none) has none to hand on.
std::shared_ptr<VisibleNotificationContainer> visible(const std::shared_ptr<NotificationContainer>& container) {
  auto result = std::dynamic_pointer_cast<VisibleNotificationContainer>(container);
  // The cast gives null for a null container as well as for a silent push, so both raise here and
  // callers can use the result unchecked. Call it only inside the policy's run, which deals with
  // the exception.
  if (!result) {
    throw sdk::internal::core::exception::IllegalArgumentException(
        std::string("A silent push has no notification to track"));
  }
  return result;
}

}  // namespace

TellovantPushNotificationsController::TellovantPushNotificationsController() {
  TellovantInjection::inject(*this, tellovant_dependencies());
}

TellovantDependencies<TellovantPushNotificationsController>
TellovantPushNotificationsController::tellovant_dependencies() {
  using Self = TellovantPushNotificationsController;
  return TellovantInjection::dependenciesForClass<Self>(
      {tellovantProperty("sharedTellovant", &Self::sharedTellovant_),
       tellovantProperty("executionPolicy", &Self::executionPolicy_),
       tellovantProperty("analyticsEventTracker", &Self::analyticsEventTracker_),
       tellovantProperty("localStorage", &Self::localStorage_)});
}

void TellovantPushNotificationsController::trackReceivedNotification(
    const std::shared_ptr<NotificationContainer>& container) {
  // The block captures by reference, so it relies on run finishing it before returning.
  executionPolicy_->run([&] {
    auto notification = visible(container);
    if (notification->isForUser(currentUserId())) sharedTellovant_->processPendingPushNotification(notification);
  });
}

void TellovantPushNotificationsController::trackNotificationClick(
    const std::shared_ptr<NotificationContainer>& container) {
  executionPolicy_->run([&] {
    auto notification = visible(container);
    const auto& analytics = notification->getAnalyticsProperties();
    auto properties = std::make_shared<sdk::internal::analytics::AnalyticsEvent::Properties>();
    // Copied into a fresh Properties object that is handed to the tracker, so the notification
    // keeps its own.
    for (const auto& [key, value] : analytics) properties->emplace(key, value);
    analyticsEventTracker_->trackAnalyticsEvent(
        std::string(sdk::internal::analytics::AnalyticsEventDetails::Name::PUSH_NOTIFICATION_CLICKED),
        std::move(properties));
    // Marked before processing, so the facade receives the notification already clicked. If
    // tracking raises, neither this nor the processing happens.
    notification->setWasClicked();
    sharedTellovant_->processPendingPushNotification(notification);
  });
}

std::optional<std::string> TellovantPushNotificationsController::currentUserId() {
  // Read from storage at each call, so a change of user takes effect with the next push.
  return localStorage_->getString(sdk::internal::core::LocalStorageKey::USER_ID);
}

}  // namespace tellovant::ios

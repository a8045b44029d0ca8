// Hands pushes of the library that reach the app to the core facade: one received while the app was in
// the foreground and not shown, when it is addressed to the stored user, and one the user opened,
// whoever it is addressed to, after tracking the "push_notification_clicked" event and marking it
// clicked. The registrator and the app-delegate hooks call it. Each operation runs inside the execution
// policy: a failure (for instance a silent push, which has no notification to hand on) is handled
// there and nothing is tracked.
//
// One per component resolver (native table). Call on the main thread; the core is called synchronously.
// The operations are virtual so that a test can stand in for the controller.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/pushnotifications/notification_container.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

class TellovantPushNotificationsController {
 public:
  // Injects its collaborators.
  TellovantPushNotificationsController();
  virtual ~TellovantPushNotificationsController() = default;
  TellovantPushNotificationsController(const TellovantPushNotificationsController&) = delete;
  TellovantPushNotificationsController& operator=(const TellovantPushNotificationsController&) = delete;

  static TellovantDependencies<TellovantPushNotificationsController> tellovant_dependencies();

  // A push that arrived while the app was in the foreground and was not shown: processed when it is
  // addressed to currentUserId, dropped otherwise.
  virtual void trackReceivedNotification(const std::shared_ptr<sdk::pushnotifications::NotificationContainer>& container);
  // A push the user opened: "push_notification_clicked" with its analytics properties, marked clicked,
  // then processed.
  virtual void trackNotificationClick(const std::shared_ptr<sdk::pushnotifications::NotificationContainer>& container);
  // The stored credentials' user id; none when no user is stored.
  std::optional<std::string> currentUserId();

 private:
  std::shared_ptr<sdk::TellovantShared> sharedTellovant_;                                // injected
  std::shared_ptr<TellovantExecutionPolicy> executionPolicy_;                            // injected
  std::shared_ptr<sdk::internal::analytics::AnalyticsEventTracker> analyticsEventTracker_;  // injected
  std::shared_ptr<sdk::internal::core::LocalStorage> localStorage_;                     // injected
};

}  // namespace tellovant::ios

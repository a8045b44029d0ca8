// The platform's PushRegistrator: asks the user's permission for alerts and sounds and the system for a
// device token, which reaches the app delegate (and the library's hook there). From system version 10
// on it also stands in front of the host app's notification-center delegate for as long as it lives: it
// sees every notification shown while the app is in the foreground and every notification the user
// opens, hands the library's own pushes to the TellovantPushNotificationsController and forwards every
// other one to the host's delegate, held weakly. A host that sets a delegate of its own later is
// wrapped again at once; when the registrator goes, the host's delegate gets its place back.
//
// One per component resolver (native table). Registration always runs on the main queue; the
// notification-center calls arrive on the main thread. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "hostkit/runtime.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/pushnotifications/push_registrator.h"

namespace tellovant::ios {

class TellovantPushNotificationsController;

class TellovantPushRegistrator final : public sdk::pushnotifications::PushRegistrator {
 public:
  // Injects its collaborators, then (from system version 10 on) takes the notification center's
  // delegate place, remembering the delegate there as the host's.
  TellovantPushRegistrator();
  ~TellovantPushRegistrator() override;
  TellovantPushRegistrator(const TellovantPushRegistrator&) = delete;
  TellovantPushRegistrator& operator=(const TellovantPushRegistrator&) = delete;

  static TellovantDependencies<TellovantPushRegistrator> tellovant_dependencies();

  // Queues the registration on the main queue and returns. There, false does nothing; true asks the
  // user to allow alerts and sounds and, when allowed, the application for a device token (from system
  // version 10 on), or registers the alert and sound types and asks for a token when no type is
  // allowed yet (before version 10). A refusal or failure is only logged.
  void registerForPushNotifications(bool flag) override;

  // The host setting "tellovant.sdk.ShowNotificationInForeground" (default false): whether a push of
  // the library arriving in the foreground is shown with alert and sound instead of handed on at once.
  bool showNotificationInForeground() const;
  // The host's own notification-center delegate; null when there is none or it has gone.
  std::shared_ptr<hostkit::Object> delegate() const;
  // The class of the objects that stand as the center's delegate for a registrator.
  static const std::shared_ptr<hostkit::Class>& registratorClass();

 private:
  class CenterDelegate;

  std::shared_ptr<sdk::internal::core::MetaDataReader> metaDataReader_;               // injected
  std::shared_ptr<TellovantPushNotificationsController> pushNotificationsController_;  // injected
  std::shared_ptr<CenterDelegate> centerDelegate_;  // null before system version 10
  std::optional<uint64_t> observer_;
};

}  // namespace tellovant::ios

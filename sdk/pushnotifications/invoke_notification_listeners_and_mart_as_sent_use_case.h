// Delivers a visible push to the notification listeners, once. The first call for a container raises
// its wasSentToListeners flag and posts the delivery to the UI thread; every later call, and any call
// for an expired container, only logs. The posted task asks, in this order and until one answers true:
// the host app's listener (read when the task runs), a new CoreNotificationListener, and the optional
// NotificationListener component of the resolver. Absent listeners are skipped, and an error a
// listener raises is logged and counts as false. Make it with InjectorClass::create; execute may be
// called from any thread and never calls a listener itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/internal/core/ui_thread_handler.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/pushnotifications/notification_listener.h"
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"
#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::sdk::pushnotifications {

class InvokeNotificationListenersAndMartAsSentUseCase : public internal::core::usecase::UseCase {
 public:
  // The core's own listener: opens the "$url" of an opened OPEN_URL notification and consumes it. Only
  // URLs of the web or of the schemes in the optional component named ComponentKeys::OPEN_URL_SCHEMES
  // (util::UrlSchemes) are opened; any other URL, or none,
  // is logged and not opened, and the notification still counts as consumed. Every other notification
  // is left to the next listener.
  class CoreNotificationListener final : public NotificationListener {
   public:
    bool onNotificationReceived(const std::shared_ptr<Notification>& notification, bool wasClicked) override;

    static auto injection() {
      using namespace internal::core::component;
      return describe<CoreNotificationListener>()
          .inject(&CoreNotificationListener::linkHandler_)
          .inject(&CoreNotificationListener::urlSchemes_, Name(std::string(ComponentKeys::OPEN_URL_SCHEMES)),
                  Optional());
    }

   private:
    std::shared_ptr<internal::core::LinkHandler> linkHandler_;  // injected
    std::shared_ptr<std::vector<std::string>> urlSchemes_;      // injected, optional
  };

  // Raises IllegalArgumentException "Notification can not be null" for a null container.
  void execute(const std::shared_ptr<VisibleNotificationContainer>& container);

  static auto injection() {
    using namespace internal::core::component;
    return describe<InvokeNotificationListenersAndMartAsSentUseCase>()
        .inject(&InvokeNotificationListenersAndMartAsSentUseCase::stateRepo_)
        .inject(&InvokeNotificationListenersAndMartAsSentUseCase::uiThreadHandler_)
        .inject(&InvokeNotificationListenersAndMartAsSentUseCase::notificationListener_, Optional());
  }

 private:
  std::shared_ptr<PushNotificationsStateAppRepo> stateRepo_;          // injected
  std::shared_ptr<internal::core::UiThreadHandler> uiThreadHandler_;  // injected
  std::shared_ptr<NotificationListener> notificationListener_;        // injected, optional
};

}  // namespace tellovant::sdk::pushnotifications

/*
 * Offers a notification to the listeners one after another on the UI thread until one consumes it.
 * execute first turns away expired or already delivered notifications and sets the sent mark, then
 * posts the delivery. The state repo's listener is asked first, then a new core listener, then the
 * injected one. The core listener opens the URL of a clicked notification if its scheme is
 * allowed.
 */
#include "sdk/pushnotifications/invoke_notification_listeners_and_mart_as_sent_use_case.h"

#include <exception>
#include <optional>
#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/url_schemes.h"

namespace tellovant::sdk::pushnotifications {

namespace {

using internal::core::component::InjectorClass;
using internal::core::exception::toStringOf;
using internal::core::util::UrlSchemes;
using CoreNotificationListener = InvokeNotificationListenersAndMartAsSentUseCase::CoreNotificationListener;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<InvokeNotificationListenersAndMartAsSentUseCase>();
}

internal::core::log::Log& coreListenerLogger() {
  return internal::core::log::TvLog::of<CoreNotificationListener>();
}

// A new core listener, or null (logged) when its collaborators are not registered.
std::shared_ptr<NotificationListener> newCoreListener() {
  // A failure here must not cost the other listeners their turn, so it becomes a null entry that
  // deliver skips.
  try {
    return InjectorClass::create<CoreNotificationListener>();
  } catch (...) {
    logger().warn("The core notification listener is not available: %s", toStringOf(std::current_exception()));
    return nullptr;
  }
}

void deliver(const VisibleNotificationContainer& container,
             const std::vector<std::shared_ptr<NotificationListener>>& listeners) {
  for (const auto& listener : listeners) {
    if (!listener) continue;
    // Stays false when the listener throws, so the failure counts as not consumed and the loop
    // goes on.
    bool consumed = false;
    try {
      consumed = listener->onNotificationReceived(container.getNotification(), container.wasClicked());
    } catch (...) {
      logger().warn("A notification listener failed, the next one is asked: %s", toStringOf(std::current_exception()));
    }
    if (consumed) return;
  }
}

}  // namespace

// Claims every clicked OPEN_URL notification, even when the URL is missing or refused, so the
// listener after it is not asked. Other notifications are passed on.
bool CoreNotificationListener::onNotificationReceived(const std::shared_ptr<Notification>& notification,
                                                      bool wasClicked) {
  if (!notification || !wasClicked || notification->getActionType() != Notification::ActionType::OPEN_URL) {
    return false;
  }
  const auto& data = notification->getActionData();
  const auto url = data.find(std::string(Notification::Key::OpenUrl::URL));
  if (url == data.end()) {
    coreListenerLogger().warn("The opened notification has no URL to open");
  } else if (!UrlSchemes::isOpenable(url->second, urlSchemes_ ? *urlSchemes_ : std::vector<std::string>{})) {
    coreListenerLogger().warn("Refused to open a notification's URL of scheme \"%s\"",
                              UrlSchemes::schemeOf(url->second).value_or(""));
  } else {
    // This exception ends in deliver, which logs it and asks the next listener.
    if (!linkHandler_)
      throw internal::core::exception::NullPointerException(std::string("linkHandler can not be null"));
    linkHandler_->openUrl(url->second);
  }
  return true;
}

void InvokeNotificationListenersAndMartAsSentUseCase::execute(
    const std::shared_ptr<VisibleNotificationContainer>& container) {
  if (!container)
    throw internal::core::exception::IllegalArgumentException(std::string("Notification can not be null"));
  const bool expired = container->isExpired();
  // Expiry is tested first, so an expired notification is not marked as sent. The mark is set
  // before posting, so a second call is turned away even if the delivery has not run yet.
  if (expired || !container->setWasSentToListeners()) {
    logger().debug("Won't notify listeners, notification state: alreadySent = %s, expired = %s",
                   container->wasSentToListeners() ? "true" : "false", expired ? "true" : "false");
    return;
  }
  // The task owns all it needs and does not use the use case itself. The state repo is asked for
  // its listener when the task runs, so one replaced in the meantime is not called.
  uiThreadHandler_->post([container, stateRepo = stateRepo_, injected = notificationListener_] {
    deliver(*container, {stateRepo->getListener(), newCoreListener(), injected});
  });
}

}  // namespace tellovant::sdk::pushnotifications

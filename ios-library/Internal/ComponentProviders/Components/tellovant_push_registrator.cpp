/*
 * Places a CenterDelegate in front of the host app's notification center delegate and asks for
 * push permission on request. Notifications that parse as the library's own go to the controller;
 * the others are forwarded to the host's delegate, or answered with a default when it cannot take
 * them. The constructor injects the collaborators, installs the delegate, then observes the center
 * so that a delegate the host sets later is wrapped too; the destructor undoes this in reverse.
 * The host's delegate is the shared mutable state, kept behind a lock.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_registrator.h"

#include <mutex>
#include <utility>

#include "hostkit/application.h"
#include "hostkit/device.h"
#include "hostkit/main_queue.h"
#include "hostkit/user_notification_center.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"
#include "ios-library/Internal/Extensions/notification_container_remote_notification.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "sdk/internal/core/meta_data_key.h"

namespace tellovant::ios {

using hostkit::Application;
using hostkit::Notification;
using hostkit::NotificationOptions;
using hostkit::NotificationResponse;
using hostkit::Object;
using hostkit::UserNotificationCenter;
using sdk::internal::core::MetaDataKey;

namespace {

// The user notification center exists from iOS 10 on; older systems take the Application route in
// registerForPushNotifications.
bool usesNotificationCenter() { return hostkit::Device::systemVersionIsAtLeast("10"); }

// Recognises a delegate by its class, so one made by another registrator counts too. The cast to
// CenterDelegate in the constructor depends on this check.
bool isRegistrator(const std::shared_ptr<Object>& object) {
  return object && object->isKindOfClass(*TellovantPushRegistrator::registratorClass());
}

bool showsInForeground(const std::shared_ptr<sdk::internal::core::MetaDataReader>& metaDataReader) {
  // Without a reader or the setting, notifications stay hidden in the foreground.
  return metaDataReader && metaDataReader->getBoolean(MetaDataKey::SHOW_NOTIFICATION_IN_FOREGROUND, false);
}

constexpr std::string_view REGISTER = "registerForPushNotifications:";

}  // namespace

// What stands as the notification center's delegate: the registrator's side that the center (and the
// host, through it) can reach, owned by the registrator and held weakly by the center.
class TellovantPushRegistrator::CenterDelegate final : public Object {
 public:
  // Passing registratorClass to Object gives this instance the two center methods added there, and
  // makes isRegistrator recognise it.
  CenterDelegate(std::shared_ptr<sdk::internal::core::MetaDataReader> metaDataReader,
                 std::shared_ptr<TellovantPushNotificationsController> controller)
      : Object(registratorClass()), metaDataReader_(std::move(metaDataReader)), controller_(std::move(controller)) {}

  std::shared_ptr<Object> hostDelegate() const {
    std::lock_guard guard(lock_);
    // Null once the host's delegate is gone. Otherwise the returned pointer keeps it alive while a
    // message is sent to it, after the lock is released.
    return hostDelegate_.lock();
  }
  void setHostDelegate(const std::shared_ptr<Object>& delegate) {
    std::lock_guard guard(lock_);
    hostDelegate_ = delegate;
  }
  void willPresent(UserNotificationCenter& center, const Notification& notification,
                   const UserNotificationCenter::PresentationHandler& handler) const {
    if (auto container = createFromRemoteNotificationDictionary(notification.userInfo)) {
      // A notification that will be shown is not reported as received; if the user opens it,
      // didReceive handles it.
      if (showsInForeground(metaDataReader_)) {
        if (handler) handler(NotificationOptions::Alert | NotificationOptions::Sound);
        return;
      }
      controller_->trackReceivedNotification(container);
      if (handler) handler(NotificationOptions::None);
      return;
    }
    auto host = hostDelegate();
    // The host gets the handler along with the message and is then the one to answer it. The
    // fallback below runs only when nothing was forwarded, so the handler is not called twice.
    if (host && host->respondsToSelector(UserNotificationCenter::WILL_PRESENT_NOTIFICATION.name)) {
      host->send(UserNotificationCenter::WILL_PRESENT_NOTIFICATION, center, notification, handler);
    } else if (handler) {
      handler(NotificationOptions::None);
    }
  }

  void didReceive(UserNotificationCenter& center, const NotificationResponse& response,
                  const UserNotificationCenter::ResponseHandler& handler) const {
    if (auto container = createFromRemoteNotificationDictionary(response.notification.userInfo)) {
      // Tracked before the handler is called, because the handler tells the system that the app
      // has finished with the response.
      controller_->trackNotificationClick(container);
      if (handler) handler();
      return;
    }
    auto host = hostDelegate();
    if (host && host->respondsToSelector(UserNotificationCenter::DID_RECEIVE_NOTIFICATION_RESPONSE.name)) {
      host->send(UserNotificationCenter::DID_RECEIVE_NOTIFICATION_RESPONSE, center, response, handler);
    } else if (handler) {
      handler();
    }
  }

 private:
  const std::shared_ptr<sdk::internal::core::MetaDataReader> metaDataReader_;
  const std::shared_ptr<TellovantPushNotificationsController> controller_;
  // Mutable so that the const getter can lock it. A weak_ptr must not be read by one thread while
  // another assigns it.
  mutable std::mutex lock_;
  std::weak_ptr<Object> hostDelegate_;  // guarded by lock_
};

const std::shared_ptr<hostkit::Class>& TellovantPushRegistrator::registratorClass() {
  // A function-local static is initialised once even with concurrent callers, so the class is
  // allocated and given its methods a single time.
  static const auto& type = *new std::shared_ptr<hostkit::Class>([] {  // never destroyed
    auto made = hostkit::Class::allocate("TellovantPushRegistrator");
    made->addMethod(UserNotificationCenter::WILL_PRESENT_NOTIFICATION,
                    [](Object& self, std::string_view, UserNotificationCenter& center, const Notification& notification,
                       UserNotificationCenter::PresentationHandler handler) {
                      // The cast relies on CenterDelegate being the only type constructed with
                      // this class.
                      static_cast<CenterDelegate&>(self).willPresent(center, notification, handler);
                    });
    made->addMethod(UserNotificationCenter::DID_RECEIVE_NOTIFICATION_RESPONSE,
                    [](Object& self, std::string_view, UserNotificationCenter& center,
                       const NotificationResponse& response, UserNotificationCenter::ResponseHandler handler) {
                      static_cast<CenterDelegate&>(self).didReceive(center, response, handler);
                    });
    return made;
  }());
  return type;
}

TellovantPushRegistrator::TellovantPushRegistrator() {
  TellovantInjection::inject(*this, tellovant_dependencies());
  // On older systems centerDelegate_ stays null, which delegate() and the destructor check for.
  if (!usesNotificationCenter()) return;
  auto& center = UserNotificationCenter::current();
  // Must follow the injection, since the delegate copies both pointers now and keeps them for its
  // life.
  centerDelegate_ = std::make_shared<CenterDelegate>(metaDataReader_, pushNotificationsController_);
  auto current = center.delegate();
  // In front of another registrator (of an earlier registry) stands the host's delegate it wraps.
  if (isRegistrator(current)) current = static_cast<CenterDelegate&>(*current).hostDelegate();
  // Set before the delegate is installed, so the first notification already finds the host. With
  // registrator A wrapping host H in place, a new B wraps H directly; wrapping A would build a
  // chain B, A, H.
  centerDelegate_->setHostDelegate(current);
  center.setDelegate(centerDelegate_);
  observer_ = center.addDelegateObserver(
      [weak = std::weak_ptr<CenterDelegate>(centerDelegate_)](UserNotificationCenter& observed,
                                                              const std::shared_ptr<Object>& delegate) {
        auto self = weak.lock();
        // Ignoring registrators keeps the setDelegate call below from being treated as a new host
        // delegate, and lets a later registrator stay in front. A null delegate is not a
        // registrator: it clears the stored host and this one is put back.
        if (!self || isRegistrator(delegate)) return;
        self->setHostDelegate(delegate);
        observed.setDelegate(self);
      });
}

TellovantPushRegistrator::~TellovantPushRegistrator() {
  if (!centerDelegate_) return;
  auto& center = UserNotificationCenter::current();
  // The observer goes first; otherwise handing the center back to the host below would look like a
  // new host delegate, and this one would be reinstalled.
  if (observer_) center.removeDelegateObserver(*observer_);
  // Restores the host only while this delegate is still in place, so a newer registrator is left
  // alone. If the host's delegate has gone, the center ends up with none.
  if (center.delegate() == centerDelegate_) center.setDelegate(centerDelegate_->hostDelegate());
}

TellovantDependencies<TellovantPushRegistrator> TellovantPushRegistrator::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<TellovantPushRegistrator>(
      {tellovantProperty("metaDataReader", &TellovantPushRegistrator::metaDataReader_),
       tellovantProperty("pushNotificationsController", &TellovantPushRegistrator::pushNotificationsController_)});
}

bool TellovantPushRegistrator::showNotificationInForeground() const { return showsInForeground(metaDataReader_); }

std::shared_ptr<Object> TellovantPushRegistrator::delegate() const {
  // Gives the host's wrapped delegate, not the object that stands at the center.
  return centerDelegate_ ? centerDelegate_->hostDelegate() : nullptr;
}

void TellovantPushRegistrator::registerForPushNotifications(bool flag) {
  // Captures only the flag, so the block can run after the registrator is gone. A false flag does
  // nothing; it does not unregister.
  hostkit::MainQueue::main().post([flag] {
    if (!flag) return;
    if (!usesNotificationCenter()) {
      auto application = Application::sharedApplication();
      // Only an app with no notification types yet is registered on this route.
      if (application && application->currentUserNotificationTypes() == Application::None) {
        application->registerUserNotificationTypes(
            static_cast<Application::NotificationTypes>(Application::Alert | Application::Sound));
        application->registerForRemoteNotifications();
      }
      return;
    }
    UserNotificationCenter::current().requestAuthorization(
        NotificationOptions::Alert | NotificationOptions::Sound,
        [](bool granted, const std::optional<hostkit::Error>& error) {
          if (granted && !error) {
            // The authorization answer may arrive on a background thread, while the application
            // object belongs to the main thread, hence the second post.
            hostkit::MainQueue::main().post([] {
              if (auto application = Application::sharedApplication()) application->registerForRemoteNotifications();
            });
          } else if (granted) {
            // The error is present here: permission was granted, yet the branch above, which
            // requires no error, was not taken.
            TellovantLog::log<TellovantPushRegistrator>(TellovantLogLevel::Warn, REGISTER,
                                                        "Failed to register Push motifications: %@", error->description);
          } else {
            TellovantLog::log<TellovantPushRegistrator>(TellovantLogLevel::Warn, REGISTER,
                                                        "Push notifications are not allowed by user.");
          }
        });
  });
}

}  // namespace tellovant::ios

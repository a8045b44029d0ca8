// The stand-in for the platform's user-notification center: the one place where an app asks the user's
// permission for notifications and learns of the notifications the system shows or the user opens. The
// center keeps its delegate weakly (an object answering the two delegate selectors below, either or
// both), tells observers whenever the delegate is set, and answers the permission request as the
// scripted user decides. Tests and the sample app play the system: presentNotification when a push
// arrives while the app is in the foreground, openNotification when the user taps one.
//
// Thread-safe. Observers, the delegate's methods and completions run outside the center's lock;
// observers on the thread that sets the delegate, the permission answer on a background thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "hostkit/error.h"
#include "hostkit/runtime.h"

namespace tellovant::hostkit {

// A remote notification's payload as the push service delivers it: a JSON object.
using NotificationPayload = nlohmann::json;

// A notification the system shows: its identifier and the payload it came with (the user info).
struct Notification {
  std::string identifier;
  NotificationPayload userInfo;
};

// The user acting on a notification.
struct NotificationResponse {
  static constexpr std::string_view DEFAULT_ACTION = "com.hostkit.notification.default-action";
  Notification notification;
  std::string actionIdentifier{DEFAULT_ACTION};
};

// How a notification may alert the user; a bit set.
enum class NotificationOptions : uint32_t { None = 0, Badge = 1, Sound = 2, Alert = 4 };

constexpr NotificationOptions operator|(NotificationOptions a, NotificationOptions b) {
  return static_cast<NotificationOptions>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

class UserNotificationCenter {
 public:
  using PresentationHandler = std::function<void(NotificationOptions options)>;
  using ResponseHandler = std::function<void()>;
  using AuthorizationHandler = std::function<void(bool granted, const std::optional<Error>& error)>;
  using DelegateObserver = std::function<void(UserNotificationCenter& center, const std::shared_ptr<Object>& delegate)>;

  // The delegate's methods. The delegate calls the handler once with how to show the notification.
  static constexpr Selector<void(UserNotificationCenter&, const Notification&, PresentationHandler)>
      WILL_PRESENT_NOTIFICATION{"userNotificationCenter:willPresentNotification:withCompletionHandler:"};
  // The delegate calls the handler once when done with the response.
  static constexpr Selector<void(UserNotificationCenter&, const NotificationResponse&, ResponseHandler)>
      DID_RECEIVE_NOTIFICATION_RESPONSE{"userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:"};

  // The process's center.
  static UserNotificationCenter& current();

  UserNotificationCenter() = default;
  UserNotificationCenter(const UserNotificationCenter&) = delete;
  UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

  // The delegate, or null when none is set or it has gone away.
  std::shared_ptr<Object> delegate() const;
  // Keeps `delegate` (may be null) weakly, then tells every observer.
  void setDelegate(const std::shared_ptr<Object>& delegate);
  // Calls `observer` with the new delegate each time one is set; answers an id for removeDelegateObserver.
  uint64_t addDelegateObserver(DelegateObserver observer);
  void removeDelegateObserver(uint64_t id);

  // Asks the user to allow `options`. `handler` runs once, later, on a background thread, with the
  // scripted answer (by default granted without an error).
  void requestAuthorization(NotificationOptions options, AuthorizationHandler handler);
  // Scripts the user's answer to later requests.
  void setAuthorizationAnswer(bool granted, std::optional<Error> error = std::nullopt);
  // The options of the latest request; none before the first.
  std::optional<NotificationOptions> requestedAuthorizationOptions() const;

  // The system is about to show `notification` while the app is in the foreground: asks the delegate,
  // whose answer reaches `handler`; without a delegate answering that method, `handler` gets None.
  void presentNotification(const Notification& notification, PresentationHandler handler);
  // The user opened `response`'s notification: tells the delegate, which calls `handler` when done;
  // without a delegate answering that method, `handler` runs at once.
  void openNotification(const NotificationResponse& response, ResponseHandler handler);

 private:
  mutable std::mutex lock_;
  std::weak_ptr<Object> delegate_;                       // guarded by lock_
  std::map<uint64_t, DelegateObserver> observers_;       // guarded by lock_
  uint64_t nextObserverId_ = 1;                          // guarded by lock_
  bool granted_ = true;                                  // guarded by lock_
  std::optional<Error> authorizationError_;              // guarded by lock_
  std::optional<NotificationOptions> requestedOptions_;  // guarded by lock_
};

}  // namespace tellovant::hostkit

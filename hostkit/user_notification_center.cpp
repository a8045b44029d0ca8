/*
 * Holds the delegate, its observers and the scripted permission answer behind one mutex. Each
 * method copies what it needs under the lock and makes its outside calls after releasing it, so a
 * callback may call the center again without deadlock. Presenting and opening share one path: take
 * the delegate, ask whether it answers the selector, and otherwise complete the handler here.
 */
#include "hostkit/user_notification_center.h"

#include <utility>
#include <vector>

#include "hostkit/global_queue.h"

namespace tellovant::hostkit {

UserNotificationCenter& UserNotificationCenter::current() {
  // Never destroyed: delegates and observers that outlive static destruction (the library's
  // components) still remove themselves from it at exit.
  static UserNotificationCenter* const center = new UserNotificationCenter();
  return *center;
}

std::shared_ptr<Object> UserNotificationCenter::delegate() const {
  std::lock_guard guard(lock_);
  return delegate_.lock();
}

void UserNotificationCenter::setDelegate(const std::shared_ptr<Object>& delegate) {
  std::vector<DelegateObserver> observers;
  {
    std::lock_guard guard(lock_);
    // Only a weak reference is kept, so the caller must hold the delegate for as long as it is to
    // be called.
    delegate_ = delegate;
    for (const auto& [id, observer] : observers_) observers.push_back(observer);
  }
  // Works on the copy taken above, so an observer may add or remove observers here; one removed
  // meanwhile can still get this call.
  for (const auto& observer : observers) observer(*this, delegate);
}

uint64_t UserNotificationCenter::addDelegateObserver(DelegateObserver observer) {
  std::lock_guard guard(lock_);
  const uint64_t id = nextObserverId_++;
  // An empty observer uses up an id but is not stored, since calling it would throw; removing that
  // id later finds nothing.
  if (observer) observers_.emplace(id, std::move(observer));
  return id;
}

void UserNotificationCenter::removeDelegateObserver(uint64_t id) {
  DelegateObserver removed;  // released outside the lock
  std::lock_guard guard(lock_);
  if (auto entry = observers_.find(id); entry != observers_.end()) {
    removed = std::move(entry->second);
    observers_.erase(entry);
  }
}

void UserNotificationCenter::requestAuthorization(NotificationOptions options, AuthorizationHandler handler) {
  bool granted = false;
  std::optional<Error> error;
  {
    std::lock_guard guard(lock_);
    requestedOptions_ = options;
    granted = granted_;
    error = authorizationError_;
  }
  if (!handler) return;
  // The answer was copied under the lock, so a later setAuthorizationAnswer does not alter a
  // request already made.
  GlobalQueue::defaultPriority().async(
      [handler = std::move(handler), granted, error = std::move(error)] { handler(granted, error); });
}

void UserNotificationCenter::setAuthorizationAnswer(bool granted, std::optional<Error> error) {
  std::lock_guard guard(lock_);
  granted_ = granted;
  authorizationError_ = std::move(error);
}

std::optional<NotificationOptions> UserNotificationCenter::requestedAuthorizationOptions() const {
  std::lock_guard guard(lock_);
  return requestedOptions_;
}

void UserNotificationCenter::presentNotification(const Notification& notification, PresentationHandler handler) {
  // The strong reference keeps the delegate alive until send returns, even if its last other owner
  // lets go.
  auto target = delegate();
  if (target && target->respondsToSelector(WILL_PRESENT_NOTIFICATION.name)) {
    target->send(WILL_PRESENT_NOTIFICATION, *this, notification, std::move(handler));
  } else if (handler) {
    handler(NotificationOptions::None);
  }
}

void UserNotificationCenter::openNotification(const NotificationResponse& response, ResponseHandler handler) {
  auto target = delegate();
  if (target && target->respondsToSelector(DID_RECEIVE_NOTIFICATION_RESPONSE.name)) {
    target->send(DID_RECEIVE_NOTIFICATION_RESPONSE, *this, response, std::move(handler));
  } else if (handler) {
    handler();
  }
}

}  // namespace tellovant::hostkit

/*
 * Passes a push through the pending slot with the timing work kept outside the lock, which covers
 * just the move or swap of the shared fields.
 */
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"

#include <limits>

namespace tellovant::sdk::pushnotifications {

int64_t PushNotificationsStateAppRepo::expiryAfter(int64_t millis) {
  int64_t expiry = 0;
  // A sum overflows only when both operands have the same sign, so the sign of millis tells which
  // limit was passed.
  if (__builtin_add_overflow(now(), millis, &expiry)) {
    return millis > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return expiry;
}

void PushNotificationsStateAppRepo::savePendingPushNotificationWithExpiration(
    std::shared_ptr<VisibleNotificationContainer> container) {
  std::optional<ExpirableEntity<VisibleNotificationContainer>> entity;
  if (container) entity.emplace(std::move(container), PUSH_NOTIFICATION_EXPIRATION);
  std::lock_guard guard(lock_);
  pending_ = std::move(entity);
}

std::shared_ptr<VisibleNotificationContainer> PushNotificationsStateAppRepo::getAndRemovePendingPushNotification() {
  std::optional<ExpirableEntity<VisibleNotificationContainer>> taken;
  {
    std::lock_guard guard(lock_);
    taken.swap(pending_);
  }
  if (!taken) return nullptr;
  // A push saved at 10000 expires at 15000: taken at 15000 it is unflagged, at 15001 flagged. It
  // is returned either way, so the caller has to look at the flag.
  if (taken->isExpired()) taken->getEntity()->setIsExpired();
  return taken->getEntity();
}

void PushNotificationsStateAppRepo::setNotificationListener(std::shared_ptr<NotificationListener> listener) {
  std::lock_guard guard(lock_);
  listener_ = std::move(listener);
}

std::shared_ptr<NotificationListener> PushNotificationsStateAppRepo::getListener() const {
  std::lock_guard guard(lock_);
  return listener_;
}

}  // namespace tellovant::sdk::pushnotifications

// The APP-scope state of incoming pushes, which survives every re-initialisation: the host app's
// notification listener, and a one-place slot for a push that arrived before the SDK was initialised
// and waits for it, at most PUSH_NOTIFICATION_EXPIRATION milliseconds by the wall clock (util::Clock),
// judged when the slot is emptied; no timer runs. One lock guards both; nothing is called under it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "sdk/internal/core/repository/repository.h"
#include "sdk/internal/core/util/clock.h"
#include "sdk/pushnotifications/notification_listener.h"
#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::sdk::pushnotifications {

class PushNotificationsStateAppRepo : public internal::core::repository::Repository {
 public:
  // How long a pending push may wait, in milliseconds.
  static constexpr int64_t PUSH_NOTIFICATION_EXPIRATION = 5000;

  // An object with the wall-clock time after which it counts as expired. Immutable.
  template <class T>
  class ExpirableEntity {
   public:
    // Expires `timeToLiveMillis` after now.
    ExpirableEntity(std::shared_ptr<T> entity, int64_t timeToLiveMillis)
        : entity_(std::move(entity)), expireAt_(expiryAfter(timeToLiveMillis)) {}

    const std::shared_ptr<T>& getEntity() const { return entity_; }
    // Milliseconds since 1970.
    int64_t getExpireAt() const { return expireAt_; }
    // Whether now is later than the expiry time (exactly at it, not yet).
    bool isExpired() const { return now() > expireAt_; }

   private:
    std::shared_ptr<T> entity_;
    int64_t expireAt_;
  };

  PushNotificationsStateAppRepo() = default;
  PushNotificationsStateAppRepo(const PushNotificationsStateAppRepo&) = delete;
  PushNotificationsStateAppRepo& operator=(const PushNotificationsStateAppRepo&) = delete;

  internal::core::repository::RepositoryScope getScope() const override {
    return internal::core::repository::RepositoryScope::APP;
  }

  // Keeps the container for PUSH_NOTIFICATION_EXPIRATION from now, dropping any push waiting before; a
  // null container empties the slot.
  void savePendingPushNotificationWithExpiration(std::shared_ptr<VisibleNotificationContainer> container);
  // Empties the slot and returns what it held, or null. A container taken after its expiry has
  // isExpired raised.
  std::shared_ptr<VisibleNotificationContainer> getAndRemovePendingPushNotification();

  // Replaces the host app's listener (null removes it).
  void setNotificationListener(std::shared_ptr<NotificationListener> listener);
  std::shared_ptr<NotificationListener> getListener() const;

 private:
  static int64_t now() { return internal::core::util::Clock::getDefault()->currentTimeMillis(); }
  // Now plus `millis`, saturating at the 64-bit limits.
  static int64_t expiryAfter(int64_t millis);

  mutable std::mutex lock_;
  std::optional<ExpirableEntity<VisibleNotificationContainer>> pending_;  // guarded by lock_
  std::shared_ptr<NotificationListener> listener_;                        // guarded by lock_
};

}  // namespace tellovant::sdk::pushnotifications

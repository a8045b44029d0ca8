// The SESSION-scope holder of the push configuration the server granted at the session's
// authentication (null until set). Initialisation, user reset and switch user store each new one.
// Reads and writes are guarded, so any thread sees a whole configuration.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "sdk/internal/core/repository/repository.h"
#include "sdk/pushnotifications/push_notifications_config.h"

namespace tellovant::sdk::pushnotifications {

class PushNotificationsConfigSessionRepo : public internal::core::repository::Repository {
 public:
  PushNotificationsConfigSessionRepo() = default;
  PushNotificationsConfigSessionRepo(const PushNotificationsConfigSessionRepo&) = delete;
  PushNotificationsConfigSessionRepo& operator=(const PushNotificationsConfigSessionRepo&) = delete;

  internal::core::repository::RepositoryScope getScope() const override {
    return internal::core::repository::RepositoryScope::SESSION;
  }

  std::shared_ptr<const PushNotificationsConfig> getConfigs() const {
    std::lock_guard<std::mutex> guard(lock_);
    return configs_;
  }
  void setConfigs(std::shared_ptr<const PushNotificationsConfig> configs) {
    std::lock_guard<std::mutex> guard(lock_);
    configs_ = std::move(configs);
  }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<const PushNotificationsConfig> configs_;  // guarded by lock_
};

}  // namespace tellovant::sdk::pushnotifications

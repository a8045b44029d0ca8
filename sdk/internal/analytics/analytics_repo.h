// The SESSION-scope record of the device's up-time (seconds since the device started) taken right
// after the server answered the session's authentication; 0 until set. With the server time of that
// answer it turns the device clock into server time. Each initialisation makes a new one; a user reset
// or switch stores the up-time of its own authentication. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk/internal/core/repository/repository.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsRepo : public core::repository::Repository {
 public:
  AnalyticsRepo() = default;
  AnalyticsRepo(const AnalyticsRepo&) = delete;
  AnalyticsRepo& operator=(const AnalyticsRepo&) = delete;

  core::repository::RepositoryScope getScope() const override { return core::repository::RepositoryScope::SESSION; }

  int64_t getSystemUpTime() const { return systemUpTime_.load(); }
  void setSystemUpTime(int64_t seconds) { systemUpTime_.store(seconds); }

 private:
  std::atomic<int64_t> systemUpTime_{0};
};

}  // namespace tellovant::sdk::internal::analytics

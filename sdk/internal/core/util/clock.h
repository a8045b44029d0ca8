// The wall clock every expiry of the SDK is judged by, so tests can set the time instead of waiting for
// it. The default instance reads the system clock until setDefault replaces it; getDefault and
// setDefault are safe from any thread.
#pragma once

#include <cstdint>
#include <memory>

namespace tellovant::sdk::internal::core::util {

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since 1970-01-01 UTC.
  virtual int64_t currentTimeMillis() = 0;

  // The instance every expiry of the SDK reads.
  static std::shared_ptr<Clock> getDefault();
  // Replaces the default instance; null restores the system clock.
  static void setDefault(std::shared_ptr<Clock> clock);
};

// Reads the system's real-time clock.
class SystemClock final : public Clock {
 public:
  int64_t currentTimeMillis() override;
};

}  // namespace tellovant::sdk::internal::core::util

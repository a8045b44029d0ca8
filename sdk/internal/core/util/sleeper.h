// Every delay of the SDK (retry pauses, timers, polling periods) waits through a Sleeper, so tests can
// replace the real wait with a fake one and never sleep for real seconds. The default instance is the
// real sleeper until setDefault replaces it; getDefault and setDefault are safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace tellovant::sdk::internal::core::util {

// The units in which the SDK states its delays, named as its log lines print them ("SECONDS").
enum class TimeUnit { NANOSECONDS, MICROSECONDS, MILLISECONDS, SECONDS, MINUTES, HOURS, DAYS };

// "SECONDS" for TimeUnit::SECONDS, and so on.
std::string nameOf(TimeUnit unit);
// `count` units in whole milliseconds: finer units are truncated, and values beyond the range of
// int64_t saturate at its limits.
int64_t toMillis(int64_t count, TimeUnit unit);

class Sleeper {
 public:
  virtual ~Sleeper() = default;

  // Blocks the calling thread for `duration`; a duration of zero or less returns at once.
  virtual void sleep(std::chrono::milliseconds duration) = 0;

  // The instance every delay of the SDK goes through.
  static std::shared_ptr<Sleeper> getDefault();
  // Replaces the default instance; null restores the real sleeper.
  static void setDefault(std::shared_ptr<Sleeper> sleeper);
};

// Sleeps for real on the calling thread.
class RealSleeper final : public Sleeper {
 public:
  void sleep(std::chrono::milliseconds duration) override;
};

}  // namespace tellovant::sdk::internal::core::util

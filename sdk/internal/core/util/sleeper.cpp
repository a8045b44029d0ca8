/*
 * Keeps the process-wide sleeper behind a lock and converts counts of time units to milliseconds.
 * getDefault() copies the shared pointer under that lock, so a caller still sleeping keeps its
 * sleeper alive when setDefault() swaps in another; the swap reaches later getDefault() calls
 * only.
 */
#include "sdk/internal/core/util/sleeper.h"

#include <limits>
#include <mutex>
#include <thread>

namespace tellovant::sdk::internal::core::util {

namespace {

struct DefaultSleeper {
  std::mutex lock;
  std::shared_ptr<Sleeper> instance = std::make_shared<RealSleeper>();
};

DefaultSleeper& defaultSleeper() {
  // Never destroyed: library threads may still ask for it while the process exits.
  static auto* const holder = new DefaultSleeper();
  return *holder;
}

// Needs a positive factor. The limits are divided beforehand because a signed product that
// overflows is undefined: with factor 1000 the largest count multiplied is 9223372036854775, and
// one more gives max.
int64_t scaleUp(int64_t count, int64_t factor) {
  constexpr int64_t max = std::numeric_limits<int64_t>::max();
  constexpr int64_t min = std::numeric_limits<int64_t>::min();
  if (count > max / factor) return max;
  if (count < min / factor) return min;
  return count * factor;
}

}  // namespace

std::string nameOf(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::NANOSECONDS: return "NANOSECONDS";
    case TimeUnit::MICROSECONDS: return "MICROSECONDS";
    case TimeUnit::MILLISECONDS: return "MILLISECONDS";
    case TimeUnit::SECONDS: return "SECONDS";
    case TimeUnit::MINUTES: return "MINUTES";
    case TimeUnit::HOURS: return "HOURS";
    case TimeUnit::DAYS: return "DAYS";
  }
  // Reached only by a value cast from outside the enumerators.
  return "UNKNOWN";
}

int64_t toMillis(int64_t count, TimeUnit unit) {
  switch (unit) {
    // Division truncates toward zero: 1999999 gives 1 and -1999999 gives -1.
    case TimeUnit::NANOSECONDS: return count / 1000000;
    case TimeUnit::MICROSECONDS: return count / 1000;
    case TimeUnit::MILLISECONDS: return count;
    case TimeUnit::SECONDS: return scaleUp(count, 1000);
    case TimeUnit::MINUTES: return scaleUp(count, 60 * 1000);
    case TimeUnit::HOURS: return scaleUp(count, 60 * 60 * 1000);
    case TimeUnit::DAYS: return scaleUp(count, 24 * 60 * 60 * 1000);
  }
  // A value outside the enumerators is taken as milliseconds already.
  return count;
}

std::shared_ptr<Sleeper> Sleeper::getDefault() {
  auto& holder = defaultSleeper();
  std::lock_guard guard(holder.lock);
  return holder.instance;
}

void Sleeper::setDefault(std::shared_ptr<Sleeper> sleeper) {
  if (!sleeper) sleeper = std::make_shared<RealSleeper>();
  auto& holder = defaultSleeper();
  std::lock_guard guard(holder.lock);
  holder.instance = std::move(sleeper);
}

void RealSleeper::sleep(std::chrono::milliseconds duration) {
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace tellovant::sdk::internal::core::util

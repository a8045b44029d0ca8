/*
 * Shares one replaceable clock across the process: getDefault and setDefault meet on a single
 * holder, whose lock guards the pointer but not the calls made on the clock.
 */
#include "sdk/internal/core/util/clock.h"

#include <chrono>
#include <mutex>

namespace tellovant::sdk::internal::core::util {

namespace {

struct DefaultClock {
  std::mutex lock;
  std::shared_ptr<Clock> instance = std::make_shared<SystemClock>();
};

DefaultClock& defaultClock() {
  // Never destroyed: library threads may still ask for it while the process exits.
  static auto* const holder = new DefaultClock();
  return *holder;
}

}  // namespace

std::shared_ptr<Clock> Clock::getDefault() {
  auto& holder = defaultClock();
  std::lock_guard guard(holder.lock);
  // The returned copy shares ownership, so a caller's clock survives a later setDefault, but that
  // caller keeps reading the replaced one.
  return holder.instance;
}

void Clock::setDefault(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  auto& holder = defaultClock();
  std::lock_guard guard(holder.lock);
  holder.instance = std::move(clock);
}

int64_t SystemClock::currentTimeMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace tellovant::sdk::internal::core::util

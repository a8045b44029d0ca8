/*
 * Checks that the default clock follows the system clock, can be replaced by a fake, and comes
 * back when null is set.
 */
#include "sdk/internal/core/util/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/fake_clock.h"

namespace tellovant::sdk::internal::core::util {
namespace {

int64_t systemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(ClockTest, DefaultReadsTheSystemClockUntilReplacedAndNullRestoresIt) {
  const int64_t before = systemMillis();
  const int64_t read = Clock::getDefault()->currentTimeMillis();
  // The reading must fall between two direct system readings taken around it.
  EXPECT_GE(read, before);
  EXPECT_LE(read, systemMillis());
  {
    test_support::ScopedFakeClock fake;
    fake->set(42);
    fake->advance(5000);
    EXPECT_EQ(Clock::getDefault()->currentTimeMillis(), 5042);
    // Resets while the fake is still in scope; the check after the block then covers its
    // destructor too.
    Clock::setDefault(nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(Clock::getDefault()), nullptr);
  }
  EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(Clock::getDefault()), nullptr);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

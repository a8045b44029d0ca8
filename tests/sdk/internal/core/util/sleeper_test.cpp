/*
 * Checks the conversion of time counts to milliseconds and the replaceable default sleeper. The
 * conversion runs through a table of cases, while the sleeper test swaps the shared default in an
 * inner scope and expects the real one once that scope has ended.
 */
#include "sdk/internal/core/util/sleeper.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/fake_sleeper.h"

namespace tellovant::sdk::internal::core::util {
namespace {

TEST(TimeUnitTest, ConvertsToWholeMillisecondsAndNamesUnitsInCapitals) {
  struct Case {
    int64_t count;
    TimeUnit unit;
    int64_t millis;
    const char* name;
  };
  // Fractions are cut off, not rounded: 1999999 ns is 1.999999 ms and gives 1. In the last two
  // rows the product with 1000 or 86400000 does not fit in int64_t, so the result must stay at the
  // limit instead of wrapping.
  const Case cases[] = {
      {1999999, TimeUnit::NANOSECONDS, 1, "NANOSECONDS"},
      {1500, TimeUnit::MICROSECONDS, 1, "MICROSECONDS"},
      {250, TimeUnit::MILLISECONDS, 250, "MILLISECONDS"},
      {1, TimeUnit::SECONDS, 1000, "SECONDS"},
      {2, TimeUnit::MINUTES, 120000, "MINUTES"},
      {1, TimeUnit::HOURS, 3600000, "HOURS"},
      {1, TimeUnit::DAYS, 86400000, "DAYS"},
      {std::numeric_limits<int64_t>::max(), TimeUnit::SECONDS, std::numeric_limits<int64_t>::max(), "SECONDS"},
      {std::numeric_limits<int64_t>::min(), TimeUnit::DAYS, std::numeric_limits<int64_t>::min(), "DAYS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toMillis(c.count, c.unit), c.millis);
    EXPECT_EQ(nameOf(c.unit), c.name);
  }
}

TEST(SleeperTest, DefaultIsRealUntilReplacedAndNullRestoresIt) {
  EXPECT_NE(std::dynamic_pointer_cast<RealSleeper>(Sleeper::getDefault()), nullptr);
  {
    test_support::ScopedFakeSleeper fake;
    Sleeper::getDefault()->sleep(std::chrono::milliseconds(5000));
    EXPECT_EQ(fake->durations(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)});
    // From here the fake is no longer the default although its scope is still open, so the end of
    // the scope must leave the real one in place.
    Sleeper::setDefault(nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RealSleeper>(Sleeper::getDefault()), nullptr);
  }
  EXPECT_NE(std::dynamic_pointer_cast<RealSleeper>(Sleeper::getDefault()), nullptr);
  RealSleeper().sleep(std::chrono::milliseconds(-1));  // returns at once
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

/*
 * Pins event and local timestamps to fixed inputs: a device clock of 1700000000, a session's
 * server time and two up-time readings. The fixture's constructor seeds these values, and the
 * tests then change the session state or swap repositories before asking the resolver for the
 * calculator again.
 */
#include "sdk/internal/analytics/timestamp_calculator_impl.h"

#include <gtest/gtest.h>

#include "sdk/internal/analytics/local_time_stamp_calculator.h"
#include "sdk/internal/analytics/server_time_stamp_calculator.h"
#include "sdk/internal/core/component/injector_class.h"
#include "tests/sdk/internal/analytics/analytics_fixture.h"

namespace analytics_test {

using analytics::LocalTimeStampCalculator;
using analytics::ServerTimeStampCalculator;
using analytics::TimestampCalculator;
using core::component::InjectorClass;

class TimestampCalculatorTest : public AnalyticsFixture {
 protected:
  TimestampCalculatorTest() {
    superProperties->currentTimestamp = 1700000000;
    superProperties->systemUpTime = 80;
    session->setServerTime(1000);
    // Up-time at authentication. With the current up-time of 80 set above, 80 - 50 = 30 seconds
    // have passed since.
    analyticsRepo->setSystemUpTime(50);
  }
  std::shared_ptr<TimestampCalculator> calculator() { return resolver->getComponent<TimestampCalculator>(); }
};

TEST_F(TimestampCalculatorTest, EventTimeFollowsTheDeviceUntilTheSessionThenTheServer) {
  EXPECT_EQ(calculator()->calculateEventTimestamp(), 1700000000);
  sessionState->setInitialized(true);
  // Server time 1000 at authentication, 30 seconds of up-time since.
  EXPECT_EQ(calculator()->calculateEventTimestamp(), 1030);
  // A new session brings a new correction, read at the next call.
  auto renewed = std::make_shared<core::repository::CoreSessionRepo>();
  renewed->setServerTime(5000);
  resolver->injectTestRepository<core::repository::CoreSessionRepo>(renewed);
  analyticsRepo->setSystemUpTime(70);
  // 5000 + (80 - 70) = 5010; a correction kept from the first session would still give 1030.
  EXPECT_EQ(calculator()->calculateEventTimestamp(), 5010);
}

TEST_F(TimestampCalculatorTest, LocalTimeIsTheDeviceClockAndOnlyTheCompositeGivesIt) {
  // The flag switches the source of the event time, but must leave the local time alone.
  for (bool initialized : {false, true}) {
    sessionState->setInitialized(initialized);
    EXPECT_EQ(calculator()->calculateLocalTimestamp(), 1700000000);
  }
  EXPECT_EQ(InjectorClass::create<LocalTimeStampCalculator>()->calculateLocalTimestamp(), 0);
  EXPECT_EQ(InjectorClass::create<ServerTimeStampCalculator>()->calculateLocalTimestamp(), 0);
}

}  // namespace analytics_test

/*
 * Checks two small value types: a network description built from a type and an optional sub-type,
 * and an enum-like class of platforms. Everything is observed through return values, and no state
 * is shared between tests. The network tests fix which spellings count as a match and how the full
 * name is joined. The platform tests fix the order of the constants, because ordinals and lookups
 * by ordinal follow it, and the error raised for a name that matches none.
 */
#include <gtest/gtest.h>

#include "sdk/internal/core/device_network_information.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/operation_system.h"

namespace tellovant::sdk::internal::core {
namespace {

TEST(DeviceNetworkInformationTest, WithoutArgumentsMeansNoNetwork) {
  DeviceNetworkInformation none;
  EXPECT_EQ(none.getNetworkType(), "NO_NETWORK");
  EXPECT_EQ(none.getNetworkSubType(), std::nullopt);
  EXPECT_EQ(none.getFullNetworkName(), "NO_NETWORK");
  EXPECT_FALSE(none.isWifi());
  EXPECT_FALSE(none.isLte());
  EXPECT_FALSE(none.is3G());
}

TEST(DeviceNetworkInformationTest, FullNameAndQueriesIgnoreLetterCase) {
  DeviceNetworkInformation mobile("MOBILE", "3G");
  EXPECT_EQ(mobile.getFullNetworkName(), "MOBILE/3G");
  EXPECT_TRUE(mobile.is3G());
  EXPECT_FALSE(mobile.isLte());
  EXPECT_FALSE(mobile.isWifi());
  EXPECT_TRUE(DeviceNetworkInformation("MOBILE", "lte").isLte());
  EXPECT_TRUE(DeviceNetworkInformation("wifi", std::nullopt).isWifi());
  EXPECT_EQ(DeviceNetworkInformation("WIFI", std::nullopt).getFullNetworkName(), "WIFI");
  // The type has to match as a whole: WIFI5 begins with WIFI, so a prefix comparison would fail
  // here.
  EXPECT_FALSE(DeviceNetworkInformation("WIFI5", std::nullopt).isWifi());
}

TEST(OperationSystemTest, ConstantsNamesAndOrdinals) {
  const auto all = OperationSystem::values();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], OperationSystem::ANDROID);
  EXPECT_EQ(all[1], OperationSystem::IOS);
  EXPECT_EQ(all[2], OperationSystem::TEST_ENV);
  EXPECT_EQ(OperationSystem(OperationSystem::IOS).ordinal(), 1);
  EXPECT_EQ(OperationSystem(OperationSystem::TEST_ENV).name(), "TEST_ENV");
  EXPECT_EQ(OperationSystem(OperationSystem::ANDROID).toString(), "ANDROID");
}

TEST(OperationSystemTest, LookupsByNameAndOrdinal) {
  EXPECT_EQ(OperationSystem::valueOf("IOS"), OperationSystem::IOS);
  EXPECT_EQ(OperationSystem::fromOrdinal(2), OperationSystem::TEST_ENV);
  EXPECT_EQ(OperationSystem::fromOrdinal(3), std::nullopt);
  EXPECT_EQ(OperationSystem::fromOrdinal(-1), std::nullopt);
  // Names to refuse: wrong case, empty and absent. Unlike the network queries, this lookup
  // respects letter case.
  for (std::optional<std::string_view> name : {std::optional<std::string_view>("ios"),
                                               std::optional<std::string_view>(""),
                                               std::optional<std::string_view>()}) {
    try {
      OperationSystem::valueOf(name);
      ADD_FAILURE() << "valueOf accepted " << name.value_or("<none>");
    } catch (const exception::IllegalArgumentException& error) {
      // The message is the refused name itself, so an absent name gives an error with no message
      // rather than an empty one.
      EXPECT_EQ(error.message(), name ? std::optional<std::string>(std::string(*name)) : std::nullopt);
    }
  }
}

}  // namespace
}  // namespace tellovant::sdk::internal::core

/*
 * Pins the build constants to fixed values, so a changed version, debug flag or configuration
 * number fails here until the expectation follows.
 */
#include "sdk/internal/generated/tellovant_build_config.h"

#include <gtest/gtest.h>

namespace tellovant::sdk::internal::generated {
namespace {

TEST(TellovantBuildConfigTest, BuildConstants) {
  EXPECT_EQ(TellovantBuildConfig::SDK_VERSION, "6.22.0");
  EXPECT_FALSE(TellovantBuildConfig::DEBUG_MODE);
  EXPECT_EQ(TellovantBuildConfig::OLVEX_CONFIGURATION, 0);
}

}  // namespace
}  // namespace tellovant::sdk::internal::generated

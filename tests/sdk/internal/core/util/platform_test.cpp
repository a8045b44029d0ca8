/*
 * Pins the order and names of the `Platform` constants and how lookups by name and by ordinal
 * fail.
 */
#include "sdk/internal/core/util/platform.h"

#include <gtest/gtest.h>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::util {
namespace {

TEST(PlatformTest, ConstantsAndLookups) {
  const auto all = Platform::values();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].name(), "UNKNOWN");
  EXPECT_EQ(all[1].name(), "ANDROID");
  EXPECT_EQ(all[2].name(), "IOS");
  EXPECT_EQ(Platform::valueOf("IOS"), Platform::IOS);
  EXPECT_EQ(Platform::fromOrdinal(0), Platform::UNKNOWN);
  // Ordinals run from 0 to 2, so 3 is the first without a constant.
  EXPECT_EQ(Platform::fromOrdinal(3), std::nullopt);
  try {
    // Names are case-sensitive, and the error's message is the rejected name.
    Platform::valueOf("iOS");
    FAIL();
  } catch (const exception::IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "iOS");
  }
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

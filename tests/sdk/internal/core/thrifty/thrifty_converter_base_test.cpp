/*
 * Checks how optional flags and numbers are unboxed: an absent value becomes false or zero,
 * safeUnbox cuts 64-bit numbers to 32 bits, and safeUnboxLong keeps or widens them.
 */
#include "sdk/internal/core/thrifty/thrifty_converter_base.h"

#include <gtest/gtest.h>

namespace tellovant::sdk::internal::core::thrifty {
namespace {

TEST(ThriftyConverterBaseTest, AbsentValuesReadAsZeroOrFalse) {
  EXPECT_FALSE(ThriftyConverterBase::safeUnbox(std::optional<bool>()));
  EXPECT_EQ(ThriftyConverterBase::safeUnbox(std::optional<int32_t>()), 0);
  EXPECT_EQ(ThriftyConverterBase::safeUnbox(std::optional<int64_t>()), 0);
  EXPECT_EQ(ThriftyConverterBase::safeUnboxLong(std::optional<int64_t>()), 0);
  EXPECT_TRUE(ThriftyConverterBase::safeUnbox(std::optional<bool>(true)));
  EXPECT_EQ(ThriftyConverterBase::safeUnbox(std::optional<int32_t>(-3)), -3);
}

TEST(ThriftyConverterBaseTest, SixtyFourBitNumbersNarrowToTheirLow32Bits) {
  // In 2^32 + 5 the upper word is 1 and the lower is 5, so narrowing leaves 5.
  const std::optional<int64_t> big = (int64_t{1} << 32) + 5;
  EXPECT_EQ(ThriftyConverterBase::safeUnbox(big), 5);
  EXPECT_EQ(ThriftyConverterBase::safeUnboxLong(big), (int64_t{1} << 32) + 5);
  // The low 32 bits are all ones, which a signed 32-bit integer reads as -1.
  EXPECT_EQ(ThriftyConverterBase::safeUnbox(std::optional<int64_t>(0xFFFFFFFFLL)), -1);
  EXPECT_EQ(ThriftyConverterBase::safeUnboxLong(std::optional<int32_t>(-7)), -7);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::thrifty

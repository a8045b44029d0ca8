/*
 * Checks the enum tables of WireEnum against the names and numbers of the Thrift compiler's own
 * enums. A typed suite runs one set of checks over each pair in AllEnumPairs, comparing the table
 * with the generated one and then sending every constant through the lookups and back. The plain
 * tests below it pin literal sizes, ordinals and numbers, which a comparison of two tables can't
 * do. They also fix how misses are reported: findByValue gives an empty optional, valueOf throws
 * and ordinal gives -1.
 */
#include "sdk/internal/generated/thrifty/wire_enum.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/sdk/internal/generated/thrifty/all_wire_types.h"

namespace tellovant::sdk::internal::generated::thrifty::testing {
namespace {

using core::exception::IllegalArgumentException;

template <class P>
class EveryWireEnumTest : public ::testing::Test {};
TYPED_TEST_SUITE(EveryWireEnumTest, AllEnumPairs);

// The same constants as the Thrift compiler's declaration, and every lookup agrees with the table.
TYPED_TEST(EveryWireEnumTest, MatchesTheDeclarationAndLooksUpBothWays) {
  using E = typename TypeParam::SdkEnum;
  using Enum = WireEnum<E>;
  const auto values = Enum::values();
  const auto& generated = TypeParam::generatedNames();
  // Equal sizes close the comparison: the loop shows that each SDK constant is in the generated
  // table, and with the same count nothing generated can be left over. The assertion stops the
  // test early, since the loop would mean little on a mismatch.
  ASSERT_EQ(values.size(), generated.size());

  for (size_t i = 0; i < values.size(); ++i) {
    const E constant = values[i];
    const int32_t value = Enum::value(constant);
    SCOPED_TRACE(std::string(Enum::name(constant)));
    // Must stop the test on a miss, because at() on the next line needs the key to be there.
    ASSERT_EQ(generated.count(value), 1u);
    EXPECT_EQ(Enum::name(constant), generated.at(value));
    EXPECT_EQ(Enum::ordinal(constant), int(i));
    EXPECT_EQ(Enum::findByValue(value), constant);
    EXPECT_EQ(Enum::valueOf(Enum::name(constant)), constant);
    EXPECT_EQ(toString(constant), Enum::name(constant));
  }
  // Neighbours of the constants that are no constants themselves are not found.
  for (const E constant : values) {
    // A neighbour may itself be a constant, so the generated table decides what is expected: for
    // error code 110001, 110000 must not be found.
    for (const int32_t near : {Enum::value(constant) - 1, Enum::value(constant) + 1}) {
      EXPECT_EQ(Enum::findByValue(near).has_value(), generated.count(near) == 1) << near;
    }
  }
  EXPECT_EQ(Enum::typeName(), core::util::simpleName<E>());
}

TEST(WireEnumTest, ErrorCodesInOrdinalOrder) {
  using Codes = WireEnum<THErrorCode>;
  const auto all = Codes::values();
  ASSERT_EQ(all.size(), 81u);
  EXPECT_EQ(all.front(), THErrorCode::UnknownError);
  EXPECT_EQ(all.back(), THErrorCode::OstrelStripeError);
  // Ordinal and wire number are separate: this constant is 35th in the list, so its ordinal is 34,
  // while 6008 is what goes over the wire.
  EXPECT_EQ(Codes::ordinal(THErrorCode::AFActivityNotFound), 34);
  EXPECT_EQ(Codes::value(THErrorCode::AFActivityNotFound), 6008);
  EXPECT_EQ(Codes::findByValue(110001), THErrorCode::OstrelStripeError);
  for (const int32_t notACode : {8, 11, 99, 102, 6012, 110000, -1}) {
    EXPECT_FALSE(Codes::findByValue(notACode)) << notACode;
  }
  EXPECT_EQ(Codes::valueOf("SGUnathorized"), THErrorCode::SGUnathorized);
  EXPECT_EQ(Codes::value(Codes::valueOf("SGUnathorized")), 7005);
  EXPECT_EQ(Codes::typeName(), "THErrorCode");
}

TEST(WireEnumTest, SmallEnumsInOrdinalOrder) {
  EXPECT_EQ(WireEnum<THReportingReason>::values(),
            (std::vector{THReportingReason::SPAM, THReportingReason::INAPPROPRIATE_CONTENT}));
  EXPECT_FALSE(WireEnum<THReportingReason>::findByValue(2));
  EXPECT_EQ(WireEnum<THSdkRuntime>::valueOf("NATIVE"), THSdkRuntime::NATIVE);
  EXPECT_EQ(WireEnum<THInviteType>::findByValue(2), THInviteType::MARKETING_CAMPAIGN);
  EXPECT_FALSE(WireEnum<THInviteType>::findByValue(0));
  // The first constant has ordinal 0 although no constant has the number 0, so one can't stand in
  // for the other.
  EXPECT_EQ(WireEnum<THInviteType>::ordinal(THInviteType::BRINDLE_CAST), 0);
  EXPECT_EQ(WireEnum<THDeviceOs>::findByValue(9), THDeviceOs::DESKTOP_LINUX);
  EXPECT_FALSE(WireEnum<THDeviceOs>::findByValue(10));
  // API is a constant of two enums, with other values.
  EXPECT_EQ(WireEnum<THDeviceOs>::value(THDeviceOs::API), 2);
  EXPECT_EQ(WireEnum<THAppOpenSource>::value(THAppOpenSource::API), 3);
}

TEST(WireEnumTest, ValueOfAnUnknownNameIsAnIllegalArgumentNamedAfterIt) {
  // An empty optional means the lookup threw nothing, which keeps an accepted name apart from any
  // message. Other exception types pass through and fail the test.
  const auto failureOf = [](auto lookup) -> std::optional<std::string> {
    try {
      lookup();
    } catch (const IllegalArgumentException& e) {
      return e.message();
    }
    return std::nullopt;
  };
  EXPECT_EQ(failureOf([] { WireEnum<THErrorCode>::valueOf("SGUnauthorized"); }), "SGUnauthorized");
  EXPECT_EQ(failureOf([] { WireEnum<THErrorCode>::valueOf("unknownerror"); }), "unknownerror");
  EXPECT_EQ(failureOf([] { WireEnum<THSdkRuntime>::valueOf("native"); }), "native");
  EXPECT_EQ(failureOf([] { WireEnum<THAppOpenKey>::valueOf(""); }), "");
  EXPECT_EQ(failureOf([] { WireEnum<THAppOpenKey>::valueOf("Url "); }), "Url ");
}

TEST(WireEnumTest, ANumberThatIsNoConstantHasNoNameOrOrdinal) {
  const auto stray = static_cast<THUploadType>(7);
  EXPECT_EQ(WireEnum<THUploadType>::ordinal(stray), -1);
  EXPECT_EQ(WireEnum<THUploadType>::name(stray), "");
}

}  // namespace
}  // namespace tellovant::sdk::internal::generated::thrifty::testing

// Every record against the Thrift compiler's code for the same declaration: a wrong id, type code or
// field order on either side changes the bytes.
#include <gtest/gtest.h>

#include "tests/sdk/internal/generated/thrifty/all_wire_types.h"
#include "tests/sdk/internal/generated/thrifty/wire_bytes.h"

namespace tellovant::sdk::internal::generated::thrifty::testing {
namespace {

template <class P>
class CrossCodecTest : public ::testing::Test {};
TYPED_TEST_SUITE(CrossCodecTest, AllRecordPairs);

TYPED_TEST(CrossCodecTest, EveryFieldSetIsByteIdenticalBothWays) {
  using Ours = typename TypeParam::SdkRecord;
  using Generated = typename TypeParam::GeneratedRecord;
  const Ours full = sampleValue<Ours>(1);

  const std::string ours = encode(full);
  const std::string generated = encodeGenerated(decodeGenerated<Generated>(ours));
  EXPECT_EQ(toHex(generated), toHex(ours)) << full.toString();
  EXPECT_EQ(decode<Ours>(generated), full);
}

TYPED_TEST(CrossCodecTest, NoFieldSetIsTheStopByteBothWays) {
  using Ours = typename TypeParam::SdkRecord;
  using Generated = typename TypeParam::GeneratedRecord;
  const std::string stop(1, '\0');

  EXPECT_EQ(encode(Ours{}), stop);
  EXPECT_EQ(encodeGenerated(Generated{}), stop);
  EXPECT_EQ(decode<Ours>(stop), Ours{});
  EXPECT_EQ(encodeGenerated(decodeGenerated<Generated>(stop)), stop);
}

}  // namespace
}  // namespace tellovant::sdk::internal::generated::thrifty::testing

#include "sdk/internal/core/app_id.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core {
namespace {

using exception::IllegalArgumentException;

constexpr const char* LENGTH_MESSAGE =
    "Tellovant appId must be less than or equal to 20 symbols or exactly 40 symbols.";

std::string messageOfFailure(std::optional<std::string_view> text) {
  try {
    AppId id(text);
    return "no error, value " + id.getValue();
  } catch (const IllegalArgumentException& error) {
    return error.message().value_or("<no message>");
  }
}

TEST(AppIdTest, AcceptsIdsUpToTwentyCharactersUnchanged) {
  for (const std::string& text : {std::string("abc"), std::string("00012"), std::string(" padded "), std::string(20, 'x')}) {
    EXPECT_EQ(AppId(text).getValue(), text);
  }
}

TEST(AppIdTest, DerivesTheIdFromTheLastTwentyCharactersOfAnAppKey) {
  struct Case {
    std::string key;
    std::string id;
  };
  const Case cases[] = {
      // Twelve '0's, then eight characters: the zeros go.
      {std::string(20, 'f') + "000000000000" + "A1b2C3d4", "A1b2C3d4"},
      // The 21st character is not '0': all twenty stay.
      {std::string(20, '0') + "1000000000000000000x", "1000000000000000000x"},
      // Only leading zeros go, inner ones stay.
      {std::string(20, 'z') + "0000000000000000a0b0", "a0b0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppId(c.key).getValue(), c.id) << c.key;
  }
  // The first twenty characters never matter.
  EXPECT_EQ(AppId(std::string(20, 'a') + std::string(19, '0') + "7"),
            AppId(std::string(20, 'b') + std::string(19, '0') + "7"));
}

TEST(AppIdTest, RejectsInvalidTextsWithTheirMessages) {
  EXPECT_EQ(messageOfFailure(std::nullopt), "Tellovant appId may not be null.");
  EXPECT_EQ(messageOfFailure(""), "Tellovant appId may not be empty.");
  EXPECT_EQ(messageOfFailure(std::string(21, 'x')), LENGTH_MESSAGE);
  EXPECT_EQ(messageOfFailure(std::string(39, 'x')), LENGTH_MESSAGE);
  EXPECT_EQ(messageOfFailure(std::string(41, 'x')), LENGTH_MESSAGE);
  // An app key with nothing after its zeros must not give an empty id.
  EXPECT_EQ(messageOfFailure(std::string(40, '0')), "Tellovant appId may not be empty.");
}

TEST(AppIdTest, CountsLengthsInUtf16CodeUnits) {
  // "é" is two bytes but one unit: twenty of them are a valid id.
  std::string twentyAccents;
  for (int i = 0; i < 20; ++i) twentyAccents += "é";
  EXPECT_EQ(AppId(twentyAccents).getValue(), twentyAccents);
  // A character outside the basic plane is two units: ten of them are twenty units.
  std::string tenEmoji;
  for (int i = 0; i < 10; ++i) tenEmoji += "😀";
  EXPECT_EQ(AppId(tenEmoji).getValue(), tenEmoji);
  EXPECT_EQ(messageOfFailure(tenEmoji + "x"), LENGTH_MESSAGE);
  // A forty-unit key whose id part starts inside a character is refused, not cut in half.
  std::string split = std::string(19, 'k') + "😀" + std::string(19, '1');
  EXPECT_EQ(messageOfFailure(split), LENGTH_MESSAGE);
  // A forty-unit key of multi-byte characters keeps its last twenty.
  EXPECT_EQ(AppId(std::string(20, 'k') + twentyAccents).getValue(), twentyAccents);
}

TEST(AppIdTest, EqualityAndHashFollowTheValueIncludingLetterCase) {
  EXPECT_EQ(AppId("MyApp"), AppId("MyApp"));
  EXPECT_EQ(AppId("MyApp").hashCode(), AppId("MyApp").hashCode());
  EXPECT_FALSE(AppId("MyApp") == AppId("myapp"));
  // The string hash of "MyApp", computed over its UTF-16 units.
  EXPECT_EQ(static_cast<int32_t>(AppId("MyApp").hashCode()), 74781877);
  std::unordered_set<AppId> ids{AppId("a"), AppId("a"), AppId("b")};
  EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core

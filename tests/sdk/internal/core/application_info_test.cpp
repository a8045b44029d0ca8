/*
 * Exercises typed reads over a map of string properties. Without a map the caller's default is the
 * answer; with an entry present, its text decides the result and the default no longer counts,
 * even when the text can't be parsed. Each test builds its own object, so no state is shared.
 */
#include "sdk/internal/core/application_info.h"

#include <gtest/gtest.h>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core {
namespace {

using exception::IllegalArgumentException;

TEST(ApplicationInfoTest, AbsentPropertiesAnswerEveryQueryWithItsDefault) {
  ApplicationInfo info("Game", "https://icon", std::nullopt);
  EXPECT_EQ(info.getAppName(), "Game");
  EXPECT_EQ(info.getAvatarUrl(), "https://icon");
  EXPECT_EQ(info.getIntProperty(ApplicationInfo::RETRY_COUNT, 7), 7);
  // Asked with both defaults, so a fixed answer of either kind would fail one of the two lines.
  EXPECT_TRUE(info.getBoolProperty(ApplicationInfo::TRACK_PURCHASES, true));
  EXPECT_FALSE(info.getBoolProperty(ApplicationInfo::TRACK_PURCHASES, false));
}

TEST(ApplicationInfoTest, BoolPropertyIsTrueOnlyForTrueInAnyCase) {
  ApplicationInfo info(std::nullopt, std::nullopt,
                       ApplicationInfo::Properties{
                           {"a", "TRUE"}, {"b", "tRuE"}, {"c", "yes"}, {"d", ""}, {"e", "true "}, {"f", "1"}});
  EXPECT_TRUE(info.getBoolProperty("a", false));
  EXPECT_TRUE(info.getBoolProperty("b", false));
  // The default is true here, so false can only come from the stored text. "true " shows that
  // trailing blanks are not trimmed.
  for (const char* key : {"c", "d", "e", "f"}) EXPECT_FALSE(info.getBoolProperty(key, true)) << key;
}

TEST(ApplicationInfoTest, IntPropertyParsesSignedDecimalsAndRejectsTheRest) {
  ApplicationInfo info(std::nullopt, std::nullopt,
                       ApplicationInfo::Properties{{"retry_count", "3"},
                                                   {"neg", "-12"},
                                                   {"plus", "+5"},
                                                   {"max", "2147483647"},
                                                   {"min", "-2147483648"},
                                                   {"over", "2147483648"},
                                                   {"word", "three"},
                                                   {"blank", ""},
                                                   {"sign", "+"},
                                                   {"signs", "+-1"},
                                                   {"spaced", " 1"},
                                                   {"fraction", "1.5"}});
  EXPECT_EQ(info.getIntProperty(ApplicationInfo::RETRY_COUNT, 0), 3);
  EXPECT_EQ(info.getIntProperty("neg", 0), -12);
  EXPECT_EQ(info.getIntProperty("plus", 0), 5);
  EXPECT_EQ(info.getIntProperty("max", 0), 2147483647);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign is
  // not part of a literal.
  EXPECT_EQ(info.getIntProperty("min", 0), -2147483647 - 1);
  // "over" is one past the maximum and must throw, not wrap to the minimum. "blank" is present but
  // empty, which is an error and not a reason to use the default.
  for (const char* key : {"over", "word", "blank", "sign", "signs", "spaced", "fraction"}) {
    EXPECT_THROW(info.getIntProperty(key, 0), IllegalArgumentException) << key;
  }
  // The loop above already requires "word" to throw, so this block only looks at the text of the
  // message.
  try {
    info.getIntProperty("word", 0);
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "For input string: \"three\"");
  }
}

TEST(ApplicationInfoTest, KeepsItsOwnCopyOfTheProperties) {
  ApplicationInfo::Properties properties{{"track_purchases", "true"}};
  ApplicationInfo info(std::nullopt, std::nullopt, properties);
  // Changed after construction: an object that merely referred to the caller's map would now
  // answer false.
  properties["track_purchases"] = "false";
  EXPECT_TRUE(info.getBoolProperty(ApplicationInfo::TRACK_PURCHASES, false));
}

}  // namespace
}  // namespace tellovant::sdk::internal::core

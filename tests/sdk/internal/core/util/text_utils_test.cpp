/*
 * Pins down how the text helpers treat absent, empty, non-ASCII and ill-formed input. Digit, case
 * and ordering checks go by whole characters, not by UTF-8 bytes. Absent input has no common rule:
 * it counts as blank, passes through, or throws, depending on the helper. The lower-casing test
 * changes the C locale of the process and puts it back before it ends.
 */
#include "sdk/internal/core/util/text_utils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/string_utils.h"

namespace tellovant::sdk::internal::core::util {
namespace {

TEST(TextUtilsTest, IsEmptyTrimmed) {
  EXPECT_TRUE(TextUtils::isEmptyTrimmed(std::nullopt));
  EXPECT_TRUE(TextUtils::isEmptyTrimmed(""));
  EXPECT_TRUE(TextUtils::isEmptyTrimmed(" \t\r\n \x01"));
  // The explicit length 3 keeps the NUL and the space after it; built from the literal alone, the
  // string would end at the NUL.
  EXPECT_TRUE(TextUtils::isEmptyTrimmed(std::string(" \0 ", 3)));
  EXPECT_FALSE(TextUtils::isEmptyTrimmed("  a  "));
  // A no-break space is above U+0020 and so is content.
  EXPECT_FALSE(TextUtils::isEmptyTrimmed("\u00A0"));
}

TEST(TextUtilsTest, IsDigitsOnlyAcceptsDecimalDigitsOfEveryScript) {
  // An empty text passes because no character in it fails, but an absent one throws below.
  EXPECT_TRUE(TextUtils::isDigitsOnly(""));
  EXPECT_TRUE(TextUtils::isDigitsOnly("0123456789"));
  EXPECT_TRUE(TextUtils::isDigitsOnly("\u0663\u0669"));      // Arabic-Indic three, nine
  EXPECT_TRUE(TextUtils::isDigitsOnly("\uFF17"));            // fullwidth seven
  EXPECT_TRUE(TextUtils::isDigitsOnly("\U0001D7CE"));        // mathematical bold zero
  EXPECT_FALSE(TextUtils::isDigitsOnly("12a"));
  EXPECT_FALSE(TextUtils::isDigitsOnly("-1"));
  EXPECT_FALSE(TextUtils::isDigitsOnly("\u00B2"));           // superscript two is not decimal
  EXPECT_FALSE(TextUtils::isDigitsOnly("\u2167"));           // roman numeral eight
  EXPECT_FALSE(TextUtils::isDigitsOnly("1\xFF"));            // ill-formed UTF-8
  EXPECT_THROW(TextUtils::isDigitsOnly(std::nullopt), exception::NullPointerException);
}

TEST(TextUtilsTest, ToLowerCaseFollowsUnicodeWhateverTheLocale) {
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull(std::nullopt), std::nullopt);
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull(""), "");
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull("Hello WORLD 42"), "hello world 42");
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull("ÀÉÎÕÜ ÇĞŁ"), "àéîõü çğł");
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull("ДОБРЫЙ ДЕНЬ"), "добрый день");
  // Capital I is i in every locale; capital I with dot keeps its dot as a combining mark.
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull("TITLE İ"), "title i\u0307");
  // A word-final capital sigma takes the final form.
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull("ΟΔΟΣ ΣΑ"), "οδος σα");
  // A setting of the process's locale changes nothing.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  // The old name was copied into a string first, since this call may overwrite the buffer that
  // setlocale returned.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(TextUtils::toLowerCaseIfNotNull("ÄÖ"), "äö");
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(TextUtilsTest, CompareIgnoreCaseOrdersByFoldedCharactersThenByLength) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Raw bytes would put "Facebook" (F is 70) before "email" (e is 101); folded, e comes before f.
  // "mail" equals the start of "Mailbox", so the shorter one goes first. There is no
  // language-specific sorting: ä is U+00E4, above z at U+007A, so "Ärger" follows "Zebra".
  for (const Case& c : {Case{"sms", "SMS", 0}, Case{"email", "Facebook", -1}, Case{"Zeta", "alpha", 1},
                        Case{"mail", "Mailbox", -1}, Case{"", "", 0}, Case{"", "a", -1},
                        Case{"ÄRGER", "ärger", 0}, Case{"Ärger", "Zebra", 1}}) {
    const int result = TextUtils::compareIgnoreCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so that its sign counts and its size does not.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(StringUtilsTest, JoinPutsTheSeparatorOnlyBetweenItems) {
  EXPECT_EQ(StringUtils::join(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(StringUtils::join(std::vector<int>{7}, ", "), "7");
  EXPECT_EQ(StringUtils::join(std::vector<int>{}, ", "), "");
  // An absent item is written as null, while an empty one adds nothing but still gets its
  // separator, hence the trailing bar.
  EXPECT_EQ(StringUtils::join(std::vector<std::optional<std::string>>{"x", std::nullopt, ""}, "|"), "x|null|");
  // Pointers are joined by the value they point to, not by address.
  EXPECT_EQ(StringUtils::join(std::vector<std::shared_ptr<int>>{nullptr, std::make_shared<int>(2)}, "+"),
            "null+2");
  // An absent list is an error, unlike the empty list above, which gives an empty text.
  EXPECT_THROW(StringUtils::join(std::optional<std::vector<int>>(), ","), exception::NullPointerException);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

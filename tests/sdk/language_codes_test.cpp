/*
 * Pins the language table that LanguageCodes offers in two forms: the map from all(), keyed by
 * code, and the CONSTANTS list of constant names with their codes. Contents and sizes are compared
 * as literals, so adding or removing a language fails here until both tests are updated.
 */
#include "sdk/language_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace tellovant::sdk {
namespace {

TEST(LanguageCodesTest, AllListsTheSupportedCodesSortedWithDisplayNames) {
  const auto& all = LanguageCodes::all();
  std::vector<std::string> codes;
  // Collected in the map's own iteration order, so the comparison below checks the sorting as well
  // as the set of codes.
  for (const auto& [code, name] : all) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<std::string>{"da", "de", "en", "es", "fr", "id", "is", "it", "ja", "ko", "ms",
                                             "nb", "nl", "pl", "pt", "pt-br", "ru", "sv", "tl", "tr", "uk", "vi",
                                             "zh-Hans", "zh-Hant"}));
  EXPECT_EQ(all.at("en"), "English");
  EXPECT_EQ(all.at("pt-br"), "Portuguese_brazillian");
  EXPECT_EQ(all.at("zh-Hans"), "Chinese_simplified");
  EXPECT_EQ(all.at("zh-Hant"), "Chinese_traditional");
  EXPECT_EQ(all.at("nb"), "Norwegian");
  EXPECT_EQ(all.at("tl"), "Tagalog");
  // The same map on every call, and it can not be changed through the reference.
  EXPECT_EQ(&LanguageCodes::all(), &all);
  static_assert(std::is_const_v<std::remove_reference_t<decltype(LanguageCodes::all())>>);
}

TEST(LanguageCodesTest, TheDefaultIsEnglishAndNotListedSeparately) {
  EXPECT_EQ(LanguageCodes::DEFAULT_LANGUAGE, "en");
  // 25 constants against 24 map entries: DEFAULT_LANGUAGE is the extra one, and its value "en" is
  // already a key.
  EXPECT_EQ(LanguageCodes::CONSTANTS.size(), 25u);
  EXPECT_EQ(LanguageCodes::all().size(), 24u);
  EXPECT_EQ(LanguageCodes::CONSTANTS.front().second, "zh-Hans");
  EXPECT_EQ(LanguageCodes::CONSTANTS.back().first, "DEFAULT_LANGUAGE");
}

}  // namespace
}  // namespace tellovant::sdk

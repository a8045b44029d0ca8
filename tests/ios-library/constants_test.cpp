/*
 * Pins the library's published constants to exact values: the version number and string, the size
 * of the language table, a sampled entry and the default language.
 */
#include <gtest/gtest.h>
#include <tellovant/constants.h>

#include <cstring>
#include <string>

namespace constants_test {

using namespace tellovant;

TEST(ConstantsTest, VersionSymbolsAndTheLanguageTableHoldTheirExactValues) {
  EXPECT_EQ(TellovantVersionNumber, 6.0);
  // The cast lets the version bytes be compared as a C string, trailing newline included.
  EXPECT_STREQ(reinterpret_cast<const char*>(TellovantVersionString),
               "@(#)PROGRAM:Tellovant  PROJECT:Tellovant-6.0.0\n");
  const auto languages = TellovantConstants::allLanguageCodes();
  EXPECT_EQ(languages.size(), 24u);
  EXPECT_EQ(languages.at("pt-br"), "Portuguese_brazillian");
  EXPECT_EQ(languages.at(std::string(Tellovant_Languages_Default)), "English");
  EXPECT_EQ(Tellovant_Languages_Default, Tellovant_Languages_English);
}

}  // namespace constants_test

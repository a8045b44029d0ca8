/*
 * Checks UTF-8 decoding, validation and encoding, and the view of the same text as UTF-16 units
 * for lengths, offsets and hashes. The decode helper turns a text into code points for the
 * decoding and round-trip tests.
 */
#include "sdk/internal/core/util/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tellovant::sdk::internal::core::util {
namespace {

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> codePoints;
  // The loop has no step of its own: nextCodePoint moves pos forward, and must do so on ill-formed
  // bytes too, or the loop would never end.
  for (size_t pos = 0; pos < text.size();) codePoints.push_back(Unicode::nextCodePoint(text, pos));
  return codePoints;
}

TEST(UnicodeTest, DecodesWellFormedAndReplacesIllFormedBytesOneByOne) {
  EXPECT_EQ(decode("aé€😀"), (std::vector<char32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
  const char32_t R = Unicode::REPLACEMENT_CHARACTER;
  EXPECT_EQ(decode("\xC0\xAF"), (std::vector<char32_t>{R, R}));          // overlong '/'
  EXPECT_EQ(decode("\xED\xA0\x80"), (std::vector<char32_t>{R, R, R}));   // encoded surrogate
  EXPECT_EQ(decode("\xF4\x90\x80\x80"), (std::vector<char32_t>{R, R, R, R}));  // past U+10FFFF
  EXPECT_EQ(decode("\xE2\x82"), (std::vector<char32_t>{R, R}));          // cut short
  // The literal is split because a hex escape takes every hex digit that follows, so the letter a
  // would become part of it.
  EXPECT_EQ(decode("\x80" "a"), (std::vector<char32_t>{R, 'a'}));
}

TEST(UnicodeTest, WellFormedTextHasNoIllFormedSequence) {
  // U+FFFD written out in the text is well formed, so finding it after decoding does not prove an
  // error.
  for (const std::string text : {"", "plain", "aé€😀", "\uFFFD"}) EXPECT_TRUE(Unicode::isWellFormed(text)) << text;
  for (const std::string text : {"\xC0\xAF", "\xED\xA0\x80", "a\xE2\x82", "\xFF", "ok\x80"}) {
    EXPECT_FALSE(Unicode::isWellFormed(text));
  }
}

TEST(UnicodeTest, EncodesWhatItDecodes) {
  std::string out;
  for (char32_t c : decode("aé€😀")) Unicode::appendUtf8(out, c);
  EXPECT_EQ(out, "aé€😀");
  std::string surrogate;
  Unicode::appendUtf8(surrogate, 0xD800);
  EXPECT_EQ(surrogate, "\uFFFD");
}

TEST(UnicodeTest, CountsAndIndexesUtf16Units) {
  EXPECT_EQ(Unicode::utf16Length(""), 0u);
  EXPECT_EQ(Unicode::utf16Length("aé€"), 3u);
  EXPECT_EQ(Unicode::utf16Length("😀"), 2u);
  // The bytes are a at 0, the emoji at 1 to 4 and b at 5; the units are a at 0, the pair at 1 and
  // 2, and b at 3. Unit 4 is the end of the text and still maps, to byte 6; unit 5 does not.
  const std::string text = "a😀b";
  EXPECT_EQ(Unicode::byteOffsetOfUtf16Unit(text, 1), 1u);
  EXPECT_EQ(Unicode::byteOffsetOfUtf16Unit(text, 2), Unicode::npos);  // inside the pair
  EXPECT_EQ(Unicode::byteOffsetOfUtf16Unit(text, 3), 5u);
  EXPECT_EQ(Unicode::byteOffsetOfUtf16Unit(text, 4), 6u);
  EXPECT_EQ(Unicode::byteOffsetOfUtf16Unit(text, 5), Unicode::npos);
}

TEST(UnicodeTest, HashesUtf16UnitsLikeThePlatformStrings) {
  EXPECT_EQ(Unicode::hashCode(""), 0u);
  EXPECT_EQ(static_cast<int32_t>(Unicode::hashCode("hello")), 99162322);
  // U+1F600 is the pair D83D DE00: 31 * 0xD83D + 0xDE00.
  EXPECT_EQ(Unicode::hashCode("😀"), 31u * 0xD83D + 0xDE00);
  // One unit is hashed here, not the two UTF-8 bytes C3 A9.
  EXPECT_EQ(Unicode::hashCode("é"), 0xE9u);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

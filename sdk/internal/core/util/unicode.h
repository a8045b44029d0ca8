// Unicode helpers for the SDK's UTF-8 texts. The system counts lengths, offsets and hashes in UTF-16
// code units (as the host platforms' strings do); these functions do the same on UTF-8 input. A byte
// that does not begin a well-formed UTF-8 sequence counts as one character, U+FFFD.
// All functions are pure and thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core::util {

class Unicode {
 public:
  Unicode() = delete;

  static constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
  static constexpr size_t npos = std::string_view::npos;

  // Decodes the code point at byte `pos` and advances `pos` past it; an ill-formed sequence gives
  // REPLACEMENT_CHARACTER and advances by one byte. Requires pos < text.size().
  static char32_t nextCodePoint(std::string_view text, size_t& pos);
  // Whether the text is well-formed UTF-8 throughout.
  static bool isWellFormed(std::string_view text);
  // Appends `codePoint` in UTF-8; a surrogate or a value beyond U+10FFFF appends U+FFFD.
  static void appendUtf8(std::string& out, char32_t codePoint);

  // The number of UTF-16 code units of the text.
  static size_t utf16Length(std::string_view text);
  // The byte offset at which the UTF-16 code unit `unitIndex` begins (text.size() for the length);
  // npos when the index lies inside a surrogate pair or beyond the end.
  static size_t byteOffsetOfUtf16Unit(std::string_view text, size_t unitIndex);
  // The 32-bit string hash over the UTF-16 code units: h = 31 * h + unit, from 0.
  static uint32_t hashCode(std::string_view text);

  // Whether the code point is a decimal digit (general category Nd), of any script.
  static bool isDecimalDigit(char32_t codePoint);
};

}  // namespace tellovant::sdk::internal::core::util

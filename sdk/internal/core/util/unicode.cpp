/*
 * Decodes and encodes UTF-8 and answers UTF-16 questions about UTF-8 text without building a
 * UTF-16 copy. The well-formedness, length, offset and hash functions walk the text through
 * nextCodePoint, which moves the position by at least one byte, so their loops end on malformed
 * input too. They also agree on such input: each byte skipped as ill-formed counts as one U+FFFD.
 * The digit test stands apart and searches a sorted table.
 */
#include "sdk/internal/core/util/unicode.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace tellovant::sdk::internal::core::util {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// First and last code point of every run of decimal digits (general category Nd, Unicode 15).
constexpr std::array<std::pair<char32_t, char32_t>, 64> DECIMAL_DIGITS{{
    {0x30, 0x39},       {0x660, 0x669},     {0x6F0, 0x6F9},     {0x7C0, 0x7C9},
    {0x966, 0x96F},     {0x9E6, 0x9EF},     {0xA66, 0xA6F},     {0xAE6, 0xAEF},
    {0xB66, 0xB6F},     {0xBE6, 0xBEF},     {0xC66, 0xC6F},     {0xCE6, 0xCEF},
    {0xD66, 0xD6F},     {0xDE6, 0xDEF},     {0xE50, 0xE59},     {0xED0, 0xED9},
    {0xF20, 0xF29},     {0x1040, 0x1049},   {0x1090, 0x1099},   {0x17E0, 0x17E9},
    {0x1810, 0x1819},   {0x1946, 0x194F},   {0x19D0, 0x19D9},   {0x1A80, 0x1A89},
    {0x1A90, 0x1A99},   {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},   {0x1C40, 0x1C49},
    {0x1C50, 0x1C59},   {0xA620, 0xA629},   {0xA8D0, 0xA8D9},   {0xA900, 0xA909},
    {0xA9D0, 0xA9D9},   {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},   {0xABF0, 0xABF9},
    {0xFF10, 0xFF19},   {0x104A0, 0x104A9}, {0x10D30, 0x10D39}, {0x11066, 0x1106F},
    {0x110F0, 0x110F9}, {0x11136, 0x1113F}, {0x111D0, 0x111D9}, {0x112F0, 0x112F9},
    {0x11450, 0x11459}, {0x114D0, 0x114D9}, {0x11650, 0x11659}, {0x116C0, 0x116C9},
    {0x11730, 0x11739}, {0x118E0, 0x118E9}, {0x11950, 0x11959}, {0x11C50, 0x11C59},
    {0x11D50, 0x11D59}, {0x11DA0, 0x11DA9}, {0x11F50, 0x11F59}, {0x16A60, 0x16A69},
    {0x16AC0, 0x16AC9}, {0x16B50, 0x16B59}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149},
    {0x1E2F0, 0x1E2F9}, {0x1E4F0, 0x1E4F9}, {0x1E950, 0x1E959}, {0x1FBF0, 0x1FBF9},
}};

}  // namespace

char32_t Unicode::nextCodePoint(std::string_view text, size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length;
  char32_t codePoint;
  char32_t minimum;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past U+10FFFF,
  // so they fall to the last branch with stray continuation bytes. `minimum` is the smallest code
  // point that needs the chosen length.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  // pos < text.size() keeps this subtraction from wrapping, and the check keeps the loop below
  // inside the text.
  if (text.size() - pos < length) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!isContinuation(byte)) {
      // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: 0xE2
      // followed by "A" gives U+FFFD, then "A".
      ++pos;
      return REPLACEMENT_CHARACTER;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  // Overlong forms, encoded surrogates and values past U+10FFFF are ill-formed.
  if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  pos += length;
  return codePoint;
}

bool Unicode::isWellFormed(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    // An ill-formed sequence decodes as U+FFFD and advances one byte; a real U+FFFD takes three.
    if (nextCodePoint(text, pos) == REPLACEMENT_CHARACTER && pos - start != 3) return false;
  }
  return true;
}

void Unicode::appendUtf8(std::string& out, char32_t codePoint) {
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
    codePoint = REPLACEMENT_CHARACTER;
  }
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    // U+1F600 becomes F0 9F 98 80. The range check above keeps this lead byte at 0xF4 or below.
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

size_t Unicode::utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t pos = 0; pos < text.size();) {
    units += nextCodePoint(text, pos) >= 0x10000 ? 2 : 1;
  }
  return units;
}

size_t Unicode::byteOffsetOfUtf16Unit(std::string_view text, size_t unitIndex) {
  size_t units = 0;
  size_t pos = 0;
  // A code point from U+10000 on adds two units at once, so `units` can step over unitIndex. With
  // U+1F600 alone in the text, index 1 ends with units at 2 and gives npos, while index 2 gives
  // offset 4.
  while (units < unitIndex && pos < text.size()) {
    units += nextCodePoint(text, pos) >= 0x10000 ? 2 : 1;
  }
  return units == unitIndex ? pos : npos;
}

uint32_t Unicode::hashCode(std::string_view text) {
  uint32_t hash = 0;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t codePoint = nextCodePoint(text, pos);
    if (codePoint >= 0x10000) {
      // Splits the code point into its surrogate pair, high half first: U+1F600 has offset 0xF600
      // and hashes as 0xD83D, then 0xDE00. The unsigned arithmetic wraps modulo 2^32.
      const char32_t offset = codePoint - 0x10000;
      hash = 31 * hash + static_cast<uint32_t>(0xD800 + (offset >> 10));
      hash = 31 * hash + static_cast<uint32_t>(0xDC00 + (offset & 0x3FF));
    } else {
      hash = 31 * hash + static_cast<uint32_t>(codePoint);
    }
  }
  return hash;
}

bool Unicode::isDecimalDigit(char32_t codePoint) {
  // Finds the first run starting after codePoint, so only the run before it can contain the value;
  // this needs the table sorted and free of overlaps. 0x665 lands in 0x660-0x669, 0x3A lies past
  // the end of 0x30-0x39, and values below 0x30 have no run before them.
  auto run = std::upper_bound(DECIMAL_DIGITS.begin(), DECIMAL_DIGITS.end(), codePoint,
                              [](char32_t value, const auto& range) { return value < range.first; });
  return run != DECIMAL_DIGITS.begin() && codePoint <= std::prev(run)->second;
}

}  // namespace tellovant::sdk::internal::core::util

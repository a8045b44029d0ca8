#include "sdk/internal/core/util/text_utils.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::internal::core::util {

namespace {

constexpr char32_t CAPITAL_I_WITH_DOT = 0x130;
constexpr char32_t CAPITAL_SIGMA = 0x3A3;
constexpr char32_t SMALL_FINAL_SIGMA = 0x3C2;
constexpr char32_t COMBINING_DOT_ABOVE = 0x307;

// The Unicode character tables of the C.UTF-8 locale, used through the *_l functions so the process's
// own locale does not matter. Null when the system lacks that locale: then only ASCII is mapped.
locale_t unicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t simpleLowerCase(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 'A' && codePoint <= 'Z' ? codePoint + ('a' - 'A') : codePoint;
  locale_t locale = unicodeLocale();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(codePoint), locale)) : codePoint;
}

char32_t simpleUpperCase(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 'a' && codePoint <= 'z' ? codePoint - ('a' - 'A') : codePoint;
  locale_t locale = unicodeLocale();
  return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(codePoint), locale)) : codePoint;
}

bool isCased(char32_t codePoint) {
  if (codePoint < 0x80) return (codePoint | 0x20) >= 'a' && (codePoint | 0x20) <= 'z';
  locale_t locale = unicodeLocale();
  if (!locale) return false;
  const auto wide = static_cast<wint_t>(codePoint);
  return iswupper_l(wide, locale) || iswlower_l(wide, locale);
}

}  // namespace

bool TextUtils::isEmptyTrimmed(std::optional<std::string_view> text) {
  if (!text) return true;
  // Characters up to U+0020 are single bytes in UTF-8, and no byte of a longer sequence is that small.
  for (char c : *text) {
    if (static_cast<unsigned char>(c) > 0x20) return false;
  }
  return true;
}

bool TextUtils::isDigitsOnly(std::optional<std::string_view> text) {
  if (!text) throw exception::NullPointerException(std::nullopt);
  for (size_t pos = 0; pos < text->size();) {
    if (!Unicode::isDecimalDigit(Unicode::nextCodePoint(*text, pos))) return false;
  }
  return true;
}

bool TextUtils::equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> TextUtils::toLowerCaseIfNotNull(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::vector<char32_t> codePoints;
  codePoints.reserve(text->size());
  for (size_t pos = 0; pos < text->size();) codePoints.push_back(Unicode::nextCodePoint(*text, pos));

  std::string lower;
  lower.reserve(text->size());
  for (size_t i = 0; i < codePoints.size(); ++i) {
    const char32_t codePoint = codePoints[i];
    if (codePoint == CAPITAL_I_WITH_DOT) {
      // The one unconditional mapping to two characters: "i" and a combining dot above.
      Unicode::appendUtf8(lower, 'i');
      Unicode::appendUtf8(lower, COMBINING_DOT_ABOVE);
    } else if (codePoint == CAPITAL_SIGMA && i > 0 && isCased(codePoints[i - 1]) &&
               (i + 1 == codePoints.size() || !isCased(codePoints[i + 1]))) {
      // A capital sigma that ends a word becomes the final form.
      Unicode::appendUtf8(lower, SMALL_FINAL_SIGMA);
    } else {
      Unicode::appendUtf8(lower, simpleLowerCase(codePoint));
    }
  }
  return lower;
}

int TextUtils::compareIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = simpleLowerCase(simpleUpperCase(Unicode::nextCodePoint(a, i)));
    const char32_t y = simpleLowerCase(simpleUpperCase(Unicode::nextCodePoint(b, j)));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

}  // namespace tellovant::sdk::internal::core::util

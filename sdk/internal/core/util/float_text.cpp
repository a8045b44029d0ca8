/*
 * Formats a float by taking its special values first, then choosing plain or scientific notation
 * by magnitude; both use std::to_chars without a precision, which yields the shortest digits that
 * read back exactly.
 */
#include "sdk/internal/core/util/float_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tellovant::sdk::internal::core::util {

namespace {

// "1.2345678e+07" -> "1.2345678E7"; a mantissa without a point gets ".0".
std::string scientific(std::string text) {
  const auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += ".0";
  std::string exponent = text.substr(e + 1);
  const bool negative = exponent.front() == '-';
  if (exponent.front() == '-' || exponent.front() == '+') exponent.erase(0, 1);
  // Drops the padding zeros but keeps the last digit: "07" becomes "7", while for "00" the search
  // finds nothing and the minimum, 1, leaves "0".
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

}  // namespace

std::string FloatText::of(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Zero would otherwise fall below the plain range and come out in scientific form. Negative zero
  // also equals 0.0F, so only signbit tells them apart.
  if (value == 0.0F) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  const float magnitude = std::fabs(value);
  if (magnitude >= 1e-3F && magnitude < 1e7F) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
  }
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  return scientific(std::string(buffer, end));
}

}  // namespace tellovant::sdk::internal::core::util

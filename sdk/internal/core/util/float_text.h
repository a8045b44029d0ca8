// The text form of a 32-bit float that the server expects wherever the client sends one as text (the
// price of a purchase, the pixel density of a device): the shortest decimal that reads back as the same
// float, with at least one digit after the point. Stateless and thread-safe.
#pragma once

#include <string>

namespace tellovant::sdk::internal::core::util {

class FloatText {
 public:
  FloatText() = delete;

  // "1.0", "0.99", "2.0"; from 10^7 up and below 10^-3 as mantissa, "E" and exponent ("1.2345678E7",
  // "1.0E-4"); zero is "0.0" (or "-0.0"), and "NaN", "Infinity" and "-Infinity" stand for themselves.
  static std::string of(float value);
};

}  // namespace tellovant::sdk::internal::core::util

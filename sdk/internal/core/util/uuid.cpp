#include "sdk/internal/core/util/uuid.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "sdk/internal/core/util/random_bytes.h"

namespace tellovant::sdk::internal::core::util {

namespace {

// The two lower-case hex digits of every byte value, so a byte becomes text in one copy.
constexpr auto kHexPairs = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t byte = 0; byte < pairs.size(); ++byte) pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
  return pairs;
}();

// Where each byte's two digits start in the text; the dashes stay at 8, 13, 18 and 23.
constexpr std::array<uint8_t, 16> kDigitsAt = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

}  // namespace

std::string Uuid::randomText() {
  std::array<uint8_t, 16> bytes{};
  RandomBytes::fill(bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  std::string text(36, '-');
  for (size_t i = 0; i < bytes.size(); ++i) std::memcpy(text.data() + kDigitsAt[i], kHexPairs[bytes[i]].data(), 2);
  return text;
}

bool Uuid::isText(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace tellovant::sdk::internal::core::util

#include "sdk/internal/core/util/uuid.h"

#include <array>
#include <cstdint>

#include "sdk/internal/core/util/random_bytes.h"

namespace tellovant::sdk::internal::core::util {

std::string Uuid::randomText() {
  std::array<uint8_t, 16> bytes{};
  RandomBytes::fill(bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(36, '-');
  size_t at = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++at;  // past a dash
    text[at++] = kHex[bytes[i] >> 4];
    text[at++] = kHex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace tellovant::sdk::internal::core::util

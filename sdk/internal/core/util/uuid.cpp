#include "sdk/internal/core/util/uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::util {

std::string Uuid::randomText() {
  std::array<uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw exception::RuntimeException(std::string("The random source failed to make a UUID"));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace tellovant::sdk::internal::core::util

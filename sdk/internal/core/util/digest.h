// Digests of bytes as lower-case hexadecimal text (two digits per byte, in order). Stateless;
// thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tellovant::sdk::internal::core::util {

class Digest {
 public:
  Digest() = delete;

  // The bytes themselves as lower-case hexadecimal text.
  static std::string hex(std::span<const uint8_t> bytes);

  // Each raises RuntimeException when the digest cannot be computed.
  static std::string md5Hex(std::span<const uint8_t> bytes);
  static std::string sha1Hex(std::span<const uint8_t> bytes);
  static std::string sha256Hex(std::span<const uint8_t> bytes);
};

}  // namespace tellovant::sdk::internal::core::util

/*
 * Each of four 32-bit draws from the random device is cut into eight hex digits, lowest four bits
 * first, to make the token.
 */
#include "emulator/src/random_token.h"

#include <cstdint>
#include <random>

namespace tellovant::emulator {

std::string randomToken() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string token;
  token.reserve(32);
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = device();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) token.push_back(kHex[bits & 0xF]);
  }
  return token;
}

}  // namespace tellovant::emulator

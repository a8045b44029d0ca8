#include "sdk/internal/core/util/digest.h"

#include <openssl/evp.h>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::util {

namespace {

std::string hexDigest(const EVP_MD* algorithm, const char* name, std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (algorithm == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, algorithm, nullptr) != 1) {
    throw exception::RuntimeException(std::string(name) + " is not available");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0f];
  }
  return hex;
}

}  // namespace

std::string Digest::md5Hex(std::span<const uint8_t> bytes) { return hexDigest(EVP_md5(), "MD5", bytes); }

std::string Digest::sha1Hex(std::span<const uint8_t> bytes) { return hexDigest(EVP_sha1(), "SHA-1", bytes); }

std::string Digest::sha256Hex(std::span<const uint8_t> bytes) { return hexDigest(EVP_sha256(), "SHA-256", bytes); }

}  // namespace tellovant::sdk::internal::core::util

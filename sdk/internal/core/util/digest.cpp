/*
 * Computes digests through OpenSSL's EVP interface. The public functions differ only in the
 * algorithm and name they hand to hexDigest, which fills a stack buffer and passes the used part
 * to Digest::hex.
 */
#include "sdk/internal/core/util/digest.h"

#include <openssl/evp.h>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::sdk::internal::core::util {

namespace {

std::string hexDigest(const EVP_MD* (*algorithm)(), const char* name, std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Made before the first OpenSSL call and alive until the function returns, so fetching the
  // algorithm and hashing both fall within its scope.
  const ProcessExit::CryptoCall call;
  if (!call.admitted()) {
    throw exception::RuntimeException(std::string(name) + " is not available: " + call.refusal());
  }
  const EVP_MD* method = algorithm();
  if (method == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, method, nullptr) != 1) {
    throw exception::RuntimeException(std::string(name) + " is not available");
  }
  // Only the first `length` bytes were written; MD5 fills 16 of them, giving 32 digits.
  return Digest::hex(std::span<const uint8_t>(digest, length));
}

}  // namespace

std::string Digest::hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const uint8_t byte : bytes) {
    // The high half goes first: 0x3a becomes "3", then "a".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

std::string Digest::md5Hex(std::span<const uint8_t> bytes) { return hexDigest(EVP_md5, "MD5", bytes); }

std::string Digest::sha1Hex(std::span<const uint8_t> bytes) { return hexDigest(EVP_sha1, "SHA-1", bytes); }

std::string Digest::sha256Hex(std::span<const uint8_t> bytes) { return hexDigest(EVP_sha256, "SHA-256", bytes); }

}  // namespace tellovant::sdk::internal::core::util

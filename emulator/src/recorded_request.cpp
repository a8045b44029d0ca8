/*
 * Masks secrets with a keyed hash, looks up headers and adds up the size of a recorded request.
 * MaskedSecret::of draws on one key per process, so equal secrets get equal masks within a run but
 * not across runs. RequestLog adds bytes() when it takes a record in and subtracts it when it
 * drops the record, so the sum must not change in between.
 */
#include "emulator/src/recorded_request.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace tellovant::emulator {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower takes only unsigned char values and EOF, so a negative char has to be cast first.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

const std::array<unsigned char, 32>& maskingKey() {
  // A function-local static is initialised once even when threads race here; if the draw throws,
  // the next call tries again.
  static const std::array<unsigned char, 32> key = [] {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
      throw std::runtime_error("no random bytes for the request log's masking key");
    }
    return bytes;
  }();
  return key;
}

}  // namespace

MaskedSecret MaskedSecret::of(std::string_view secret) {
  const auto& key = maskingKey();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(secret.data()),
       secret.size(), digest, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "masked:";
  // Eight of the 32 digest bytes are kept, so the text comes to 7 + 16 = 23 characters.
  for (unsigned int i = 0; i < 8; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0xF];
  }
  return MaskedSecret(std::move(text));
}

std::ostream& operator<<(std::ostream& out, const MaskedSecret& masked) { return out << masked.text(); }

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoreCase(key, name)) return value;
  }
  return std::nullopt;
}

std::size_t RecordedRequest::bytes() const {
  std::size_t total = sizeof(RecordedRequest) + function.size() + body.size();
  if (sessionId) total += sessionId->text().size();
  for (const auto& [key, value] : headers) total += sizeof(std::pair<std::string, std::string>) + key.size() + value.size();
  return total;
}

}  // namespace tellovant::emulator

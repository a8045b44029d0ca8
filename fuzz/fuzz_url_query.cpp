// Deep-link texts read as URL queries: any text gives its parameters without a crash, each decoded
// value re-encodes to a text that decodes back to it, and encoding keeps only letters and digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ios-library/Internal/Utils/url_encoding.h"

namespace {

void checkRoundTrip(const std::string& value) {
  const auto encoded = tellovant::ios::urlEncode(value);
  for (const char c : encoded) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%';
    if (!plain) std::abort();
  }
  if (tellovant::ios::urlDecode(encoded) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tellovant::ios::rangeOfURLQuery(text);
  for (const auto& [key, value] : tellovant::ios::urlQueryParameters(text)) {
    checkRoundTrip(key);
    if (const auto* single = std::get_if<std::string>(&value)) {
      checkRoundTrip(*single);
    } else {
      for (const auto& each : std::get<std::vector<std::string>>(value)) checkRoundTrip(each);
    }
  }
  return 0;
}

// Reads property-list dictionaries (the user-defaults file, Info.plist) from arbitrary bytes. What reads
// must hold only UTF-8 keys and texts (also the texts found along a key path through nested arrays and
// dictionaries), and must write in the binary form and read back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hostkit/property_list.h"
#include "sdk/internal/core/util/unicode.h"

using tellovant::hostkit::PropertyDictionary;
using tellovant::hostkit::PropertyValue;
using tellovant::sdk::internal::core::util::Unicode;

// Equal values, a NaN counting as equal to a NaN.
static bool same(const PropertyValue& a, const PropertyValue& b) {
  const auto* x = std::get_if<double>(&a);
  const auto* y = std::get_if<double>(&b);
  if (x && y && std::isnan(*x) && std::isnan(*y)) return true;
  return a == b;
}

static bool isUtf8(const std::string& key, const PropertyValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return Unicode::isWellFormed(key) && (!text || Unicode::isWellFormed(*text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto dictionary = PropertyDictionary::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!dictionary) return 0;
  const auto entries = dictionary->entries();
  auto again = PropertyDictionary::fromBytes(dictionary->toBinary());
  if (!again) std::abort();
  for (const auto& text : dictionary->textsForKeyPath("CFBundleURLTypes.CFBundleURLSchemes")) {
    if (!Unicode::isWellFormed(text)) std::abort();
  }
  for (const auto& [key, value] : entries) {
    tellovant::hostkit::integerValueOf(value);
    tellovant::hostkit::boolValueOf(value);
    if (!isUtf8(key, value)) std::abort();
    auto reread = again->get(key);
    if (!reread || !same(*reread, value)) std::abort();
  }
  return 0;
}

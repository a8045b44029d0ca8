/*
 * Each getter looks its key up in the bundle anew, caches nothing, and falls back to none or the
 * caller's default when the entry is missing or does not convert.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_meta_data_reader_component.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tellovant::ios {

TellovantMetaDataReaderComponent::TellovantMetaDataReaderComponent()
    : TellovantMetaDataReaderComponent(hostkit::Bundle::mainBundle()) {}

TellovantMetaDataReaderComponent::TellovantMetaDataReaderComponent(std::shared_ptr<const hostkit::Bundle> bundle)
    : bundle_(std::move(bundle)) {}

std::optional<std::string> TellovantMetaDataReaderComponent::getString(std::string_view key) {
  auto value = bundle_->objectForInfoDictionaryKey(key);
  if (!value) return std::nullopt;
  // Strict about kind: a number or flag entry gives none here, although getInt and getBoolean do
  // convert between kinds.
  if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
  return std::nullopt;
}

bool TellovantMetaDataReaderComponent::getBoolean(std::string_view key, bool defaultValue) {
  auto value = bundle_->objectForInfoDictionaryKey(key);
  if (!value) return defaultValue;
  return hostkit::boolValueOf(*value).value_or(defaultValue);
}

int32_t TellovantMetaDataReaderComponent::getInt(std::string_view key, int32_t defaultValue) {
  auto value = bundle_->objectForInfoDictionaryKey(key);
  auto number = value ? hostkit::integerValueOf(*value) : std::nullopt;
  if (!number) return defaultValue;
  // Clamped while still 64 bits wide, so a large entry saturates instead of wrapping: 3000000000
  // gives 2147483647, where a bare cast would give -1294967296.
  return static_cast<int32_t>(std::clamp<int64_t>(*number, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::optional<std::string> TellovantMetaDataReaderComponent::getAppName() { return getString(APP_NAME_KEY); }

}  // namespace tellovant::ios

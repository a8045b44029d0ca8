// The platform's MetaDataReader: the host app's settings, read from the main bundle's Info.plist.
// Entries are converted the way the platform's objects convert (hostkit::integerValueOf,
// hostkit::boolValueOf), so a setting written as text "YES" or "1" reads as it does on a device.
// Immutable after construction; thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hostkit/bundle.h"
#include "sdk/internal/core/meta_data_reader.h"

namespace tellovant::ios {

class TellovantMetaDataReaderComponent final : public sdk::internal::core::MetaDataReader {
 public:
  static constexpr std::string_view APP_NAME_KEY = "CFBundleDisplayName";

  // Reads the current app container's main bundle.
  TellovantMetaDataReaderComponent();
  // Reads `bundle` (not null).
  explicit TellovantMetaDataReaderComponent(std::shared_ptr<const hostkit::Bundle> bundle);

  // The entry's text; none when it is absent or not a text.
  std::optional<std::string> getString(std::string_view key) override;
  // The entry as a flag; `defaultValue` when absent or of a kind without a plain form.
  bool getBoolean(std::string_view key, bool defaultValue) override;
  // The entry as a number held within the 32-bit range; `defaultValue` when absent or of a kind
  // without a plain form.
  int32_t getInt(std::string_view key, int32_t defaultValue) override;

  // The entry "CFBundleDisplayName".
  std::optional<std::string> getAppName();

 private:
  const std::shared_ptr<const hostkit::Bundle> bundle_;
};

}  // namespace tellovant::ios

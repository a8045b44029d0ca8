// The stand-in for an app bundle: a folder holding the program and its Info.plist, the app's settings
// file. The Info.plist is read once, when the bundle is made; a bundle is immutable afterwards and safe
// to share between threads.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/property_list.h"

namespace tellovant::hostkit {

class Bundle {
 public:
  static constexpr std::string_view INFO_PLIST = "Info.plist";
  static constexpr std::string_view IDENTIFIER_KEY = "CFBundleIdentifier";

  // The bundle in the folder `path`, with the entries of `path`/Info.plist (binary or XML). A missing
  // or unreadable Info.plist leaves the bundle without entries.
  explicit Bundle(std::filesystem::path path);

  // The main bundle of the current app container (AppContainer::current).
  static std::shared_ptr<const Bundle> mainBundle();

  const std::filesystem::path& bundlePath() const { return path_; }
  // Where the App Store keeps the app's receipt: <bundle>/StoreKit/receipt (the file may not exist).
  std::filesystem::path appStoreReceiptURL() const { return path_ / "StoreKit" / "receipt"; }
  // The Info.plist text entry CFBundleIdentifier, or none.
  std::optional<std::string> bundleIdentifier() const;
  // The Info.plist entry under `key`, or none when there is no such entry.
  std::optional<PropertyValue> objectForInfoDictionaryKey(std::string_view key) const;

 private:
  std::filesystem::path path_;
  std::map<std::string, PropertyValue, std::less<>> info_;
};

}  // namespace tellovant::hostkit

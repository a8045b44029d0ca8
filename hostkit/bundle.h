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
#include <vector>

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
  // The URL schemes the app answers: those of every entry of CFBundleURLTypes (its CFBundleURLSchemes).
  const std::vector<std::string>& urlSchemes() const { return urlSchemes_; }
  // The URL schemes of other apps the app declares it opens (LSApplicationQueriesSchemes).
  const std::vector<std::string>& queriedUrlSchemes() const { return queriedUrlSchemes_; }
  // The file `name`.`type` in the bundle's folder, or none when there is no such regular file (or the
  // name would leave the folder).
  std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;

 private:
  std::filesystem::path path_;
  std::map<std::string, PropertyValue, std::less<>> info_;
  std::vector<std::string> urlSchemes_;
  std::vector<std::string> queriedUrlSchemes_;
};

}  // namespace tellovant::hostkit

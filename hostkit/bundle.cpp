/*
 * Reads a bundle folder's Info.plist once, in the constructor, and answers look-ups from the
 * entries kept in memory. Only pathForResource goes back to the disk.
 */
#include "hostkit/bundle.h"

#include <system_error>
#include <utility>

#include "hostkit/app_container.h"
#include "hostkit/file_manager.h"

namespace tellovant::hostkit {

Bundle::Bundle(std::filesystem::path path) : path_(std::move(path)) {
  std::optional<std::string> bytes;
  try {
    bytes = FileManager::readIfExists(path_ / INFO_PLIST);
  } catch (const std::system_error&) {
    // A file that cannot be read ends like a missing one or one that does not parse: no entries
    // and no URL schemes, but a usable bundle.
    return;
  }
  if (!bytes) return;
  auto dictionary = PropertyDictionary::fromBytes(*bytes);
  if (!dictionary) return;
  info_ = dictionary->entries();
  urlSchemes_ = dictionary->textsForKeyPath("CFBundleURLTypes.CFBundleURLSchemes");
  queriedUrlSchemes_ = dictionary->textsForKeyPath("LSApplicationQueriesSchemes");
}

std::shared_ptr<const Bundle> Bundle::mainBundle() { return AppContainer::current()->mainBundle(); }

std::optional<std::string> Bundle::bundleIdentifier() const {
  auto value = objectForInfoDictionaryKey(IDENTIFIER_KEY);
  if (!value) return std::nullopt;
  // An identifier entry of another type, such as a number, counts as none.
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  return std::nullopt;
}

std::optional<PropertyValue> Bundle::objectForInfoDictionaryKey(std::string_view key) const {
  auto entry = info_.find(key);
  if (entry == info_.end()) return std::nullopt;
  return entry->second;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
  const std::string fileName = std::string(name) + (type.empty() ? "" : ".") + std::string(type);
  // The view's explicit length of 2 makes the NUL part of the set searched for. Both name and type
  // are covered, since the joined name is checked: "logo" and "png" give "logo.png".
  if (name.empty() || fileName.find_first_of(std::string_view("/\0", 2)) != std::string::npos || name == "." ||
      name == "..") {
    return std::nullopt;
  }
  auto path = path_ / fileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}

}  // namespace tellovant::hostkit

// The stand-in for the platform's protected credential store: secrets kept by item name, each in its
// own file of mode 0600 inside a folder of mode 0700 that holds nothing else. A write replaces the
// item atomically, so a crash leaves the old secret or the new one. Failures are raised, never hidden:
// std::system_error names the item's file and the operation, never the secret. Thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::hostkit {

class CredentialStore {
 public:
  // Item names longer than this are refused.
  static constexpr size_t MAX_ITEM_NAME_LENGTH = 120;

  // A store in `folder`, created (mode 0700) on the first write.
  explicit CredentialStore(std::filesystem::path folder);

  // The store of the current app container.
  static std::shared_ptr<CredentialStore> standard();

  const std::filesystem::path& folder() const { return folder_; }

  // The secret of the item, or none when there is no such item.
  std::optional<std::string> secret(std::string_view item) const;
  // Stores `secret` as the item, replacing an existing one.
  void setSecret(std::string_view item, std::string_view secret);
  // Removes the item; nothing when there is none.
  void remove(std::string_view item);

  // Every operation raises std::invalid_argument for an empty item name or one longer than
  // MAX_ITEM_NAME_LENGTH, and std::system_error when the file system fails.

 private:
  // The item's file: its name's bytes in hexadecimal, so no name can reach outside the folder.
  std::filesystem::path fileOf(std::string_view item) const;

  const std::filesystem::path folder_;
};

}  // namespace tellovant::hostkit

// The stand-in for the platform's user-defaults store: an app's persistent key-value settings, kept in
// memory and flushed to a binary property-list file of mode 0600. A flush never leaves a half-written
// file: it replaces the file atomically (FileManager::writeAtomically), so after a crash the file holds
// the content of the last flush that finished, or of the one before. Entries of any kind the file holds
// (also those written by the host app) are kept across flushes. Thread-safe: reads never wait for a
// flush's disk work, and concurrent flushes leave the newest content on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/property_list.h"

namespace tellovant::hostkit {

class UserDefaults {
 public:
  // The store kept in `file`, loaded now. A missing file gives an empty store. A file read whole whose
  // content is not a property-list dictionary (also one past the limits of PropertyListBounds) is moved
  // aside to "<file>.unreadable", so nothing is overwritten unseen, and the store starts empty. When
  // the file can not be opened or read (too many open files, a failing disk) or can not be moved
  // aside, std::system_error is raised and the file stays as it is. Keep one object per file in a
  // process.
  explicit UserDefaults(std::filesystem::path file);
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The app's standard store, in the current app container's preferences file; one shared object per
  // file for the life of the process, made by the first call that can load it. Raises
  // std::system_error as the constructor does; the next call tries again.
  static std::shared_ptr<UserDefaults> standardUserDefaults();

  const std::filesystem::path& file() const { return file_; }
  // Where loading moved an unreadable file; none when the file was read or missing.
  const std::optional<std::filesystem::path>& setAsideFile() const { return setAsideFile_; }

  // The value under `key`, or none.
  std::optional<PropertyValue> objectForKey(std::string_view key) const;
  // Stores `value` (not std::monostate) under `key` in memory; flush or synchronize writes it out.
  // Raises std::invalid_argument as PropertyDictionary::set does.
  void setObjectForKey(std::string_view key, const PropertyValue& value);
  // Removes the entry under `key` in memory; nothing when there is none.
  void removeObjectForKey(std::string_view key);
  // A snapshot of every entry.
  std::map<std::string, PropertyValue, std::less<>> dictionaryRepresentation() const;

  // Writes the current content to the file unless a flush of this or a newer content already did.
  // Creates the file's folder (mode 0700) when missing. Raises std::system_error when it cannot write.
  void flush();
  // flush, answering whether it succeeded.
  bool synchronize() noexcept;

 private:
  const std::filesystem::path file_;
  std::optional<std::filesystem::path> setAsideFile_;

  mutable std::mutex lock_;        // guards values_ and version_
  PropertyDictionary values_;
  uint64_t version_ = 0;           // raised by every change

  std::mutex flushLock_;           // serialises the disk work; taken before lock_, never inside it
  uint64_t flushedVersion_ = 0;    // guarded by flushLock_
};

}  // namespace tellovant::hostkit

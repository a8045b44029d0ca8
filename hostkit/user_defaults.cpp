/*
 * Loads the settings dictionary at construction, answers reads and changes from memory, and writes
 * it back on flush. Two counters join changes to writes: a change raises version_, and flush notes
 * in flushedVersion_ the version it wrote, so an unchanged store costs no disk work.
 */
#include "hostkit/user_defaults.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "hostkit/app_container.h"
#include "hostkit/file_manager.h"

namespace tellovant::hostkit {

namespace fs = std::filesystem;

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {
  FileManager::removeStaleTemporaries(file_);
  // A failure to open or read raises: only content read whole is judged.
  const auto bytes = FileManager::readIfExists(file_);
  if (!bytes) return;
  if (auto dictionary = PropertyDictionary::fromBytes(*bytes)) {
    values_ = std::move(*dictionary);
    return;
  }
  fs::path aside = file_.string() + ".unreadable";
  // rename replaces an earlier file of that name, so only the latest set-aside content is kept.
  if (::rename(file_.c_str(), aside.c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(), "set aside the unreadable " + file_.string());
  }
  setAsideFile_ = std::move(aside);
}

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
  static std::mutex lock;
  static auto& stores = *new std::map<fs::path, std::shared_ptr<UserDefaults>>();  // never destroyed
  const auto file = AppContainer::current()->preferencesFile();
  std::lock_guard guard(lock);
  // operator[] inserts a null entry first; if the constructor below throws, the entry stays null
  // and the next call tries again.
  auto& store = stores[file];
  if (!store) store = std::make_shared<UserDefaults>(file);
  return store;
}

std::optional<PropertyValue> UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard guard(lock_);
  return values_.get(key);
}

void UserDefaults::setObjectForKey(std::string_view key, const PropertyValue& value) {
  std::lock_guard guard(lock_);
  values_.set(key, value);
  ++version_;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard guard(lock_);
  if (values_.remove(key)) ++version_;
}

std::map<std::string, PropertyValue, std::less<>> UserDefaults::dictionaryRepresentation() const {
  std::lock_guard guard(lock_);
  return values_.entries();
}

void UserDefaults::flush() {
  std::lock_guard flushGuard(flushLock_);
  std::string bytes;
  uint64_t version;
  {
    std::lock_guard guard(lock_);
    if (version_ == flushedVersion_) return;
    bytes = values_.toBinary();
    version = version_;
  }
  FileManager::createPrivateDirectory(file_.parent_path());
  FileManager::writeAtomically(file_, bytes, 0600);
  // Reached only when the write succeeded, so a failed flush is retried by the next. Takes the
  // copied number, not version_: if 3 was written while a setter raised version_ to 4, the next
  // flush sees 4 against 3 and writes.
  flushedVersion_ = version;
}

bool UserDefaults::synchronize() noexcept {
  try {
    flush();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tellovant::hostkit

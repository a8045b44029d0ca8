/*
 * Answers start-up questions from the services passed in, raising when one is null. The first-open
 * methods share one mutex and one storage key, whose presence, not its value, marks the app as
 * opened: isFirstAppOpen tests and marks, peekFirstAppOpen only tests, recordFirstAppOpen only
 * marks.
 */
#include "sdk/internal/util/sdk_utils.h"

#include <chrono>
#include <mutex>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/meta_data_key.h"
#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::sdk::internal::util {

namespace {
// The reference is borrowed from the caller's shared_ptr and must not be kept beyond it.
template <class T>
T& required(const std::shared_ptr<T>& service, const char* name) {
  if (!service) throw core::exception::NullPointerException(std::string(name) + " is null");
  return *service;
}
}  // namespace

bool SdkUtils::isUnity(const std::shared_ptr<core::SuperProperties>& superProperties) {
  const auto runtime = required(superProperties, "superProperties").getSdkRuntime();
  // An absent runtime counts as not Unity.
  return runtime && core::util::TextUtils::equalsIgnoreAsciiCase(*runtime, "UNITY");
}

namespace {
// Initialisation and the tracking of a link click may ask at the same time; only one may see true.
std::mutex& firstOpenMutex() {
  static std::mutex mutex;
  return mutex;
}

// The caller must hold firstOpenMutex(): between contains and putLong another thread could also
// find the key missing. The first call stores the time in milliseconds since the Unix epoch and
// returns true; later ones find the key and leave that time alone.
bool storeFirstAppOpenLocked(core::LocalStorage& storage) {
  if (storage.contains(core::LocalStorageKey::FIRST_APP_OPEN)) return false;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  storage.putLong(core::LocalStorageKey::FIRST_APP_OPEN, now.count());
  return true;
}
}  // namespace

bool SdkUtils::isFirstAppOpen(const std::shared_ptr<core::LocalStorage>& localStorage) {
  auto& storage = required(localStorage, "localStorage");
  std::lock_guard lock(firstOpenMutex());
  return storeFirstAppOpenLocked(storage);
}

bool SdkUtils::peekFirstAppOpen(const std::shared_ptr<core::LocalStorage>& localStorage) {
  auto& storage = required(localStorage, "localStorage");
  std::lock_guard lock(firstOpenMutex());
  // Writes nothing, so the answer stays true until one of the other two methods stores the key.
  return !storage.contains(core::LocalStorageKey::FIRST_APP_OPEN);
}

void SdkUtils::recordFirstAppOpen(const std::shared_ptr<core::LocalStorage>& localStorage) {
  auto& storage = required(localStorage, "localStorage");
  std::lock_guard lock(firstOpenMutex());
  // The result is dropped, as this caller only needs the key to exist; repeated calls are
  // harmless.
  storeFirstAppOpenLocked(storage);
}

bool SdkUtils::isAutoRegisterForPushEnabled(const std::shared_ptr<core::MetaDataReader>& metaDataReader) {
  return required(metaDataReader, "metaDataReader").getBoolean(core::MetaDataKey::AUTO_REGISTER_FOR_PUSH, true);
}

}  // namespace tellovant::sdk::internal::util

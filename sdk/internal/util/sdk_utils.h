// Three questions that several parts of the SDK ask of the platform services. Keeps no state of its
// own: the first app open is remembered in local storage. Thread-safe; concurrent first-open queries
// in one process are serialised so that only one of them answers true.
#pragma once

#include <memory>

#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/super_properties.h"

namespace tellovant::sdk::internal::util {

class SdkUtils {
 public:
  SdkUtils() = delete;

  // Whether the SDK runtime is "UNITY", ignoring letter case; false without a runtime. A null
  // `superProperties` raises NullPointerException.
  static bool isUnity(const std::shared_ptr<core::SuperProperties>& superProperties);
  // True on the first call on a device (nothing stored under "first_app_open"), which then stores the
  // current time in milliseconds there; false on every later call until the storage is reset.
  // A null `localStorage` raises NullPointerException.
  static bool isFirstAppOpen(const std::shared_ptr<core::LocalStorage>& localStorage);
  // What isFirstAppOpen would answer now, without storing anything: for a caller that records the
  // first open itself, once its work is done (recordFirstAppOpen).
  static bool peekFirstAppOpen(const std::shared_ptr<core::LocalStorage>& localStorage);
  // Stores the current time in milliseconds under "first_app_open" unless something is stored there.
  static void recordFirstAppOpen(const std::shared_ptr<core::LocalStorage>& localStorage);
  // The host app's "tellovant.sdk.AutoRegisterForPush" setting, true when the app does not define it.
  // A null `metaDataReader` raises NullPointerException.
  static bool isAutoRegisterForPushEnabled(const std::shared_ptr<core::MetaDataReader>& metaDataReader);
};

}  // namespace tellovant::sdk::internal::util

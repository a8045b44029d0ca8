#include "sdk/internal/core/util/interfaces.h"

#include "sdk/error_code.h"
#include "sdk/internal/core/debug_mode_checker.h"
#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/internal/core/local_file_provider.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/core/referrer_reader.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::util {

namespace {

class EmptyDebugModeChecker final : public DebugModeChecker {
 public:
  bool isDebug() override { return false; }
};

// Texts are empty rather than absent, because these return types have no absent value. A density
// of 0 passed to FloatText::of reads "0.0", and code that divides by a size or the density must
// allow for zero.
class EmptyFingerprint final : public Fingerprint {
 public:
  int32_t getScreenHeight() override { return 0; }
  int32_t getScreenWidth() override { return 0; }
  float getDensity() override { return 0; }
  std::string getOperatingSystemName() override { return {}; }
  std::string getOperatingSystemVersion() override { return {}; }
  std::string getDeviceBrand() override { return {}; }
  std::string getDeviceModel() override { return {}; }
};

class EmptyLinkHandler final : public LinkHandler {
 public:
  // The address is dropped without an error, so a caller cannot tell that nothing was opened.
  void openUrl(std::string_view) override {}
};

class EmptyLocalFileProvider final : public LocalFileProvider {
 public:
  // The same answer for every path: content that is absent, not an empty file.
  std::optional<std::string> loadFileContent(std::string_view) override { return std::nullopt; }
};

// Writes are discarded, so nothing can be read back: after putLong with 5, getLong still answers 0
// and contains still answers false. Code that stores a value and relies on reading it later must
// keep its own copy.
class EmptyLocalStorage final : public LocalStorage {
 public:
  bool contains(std::string_view) override { return false; }
  std::optional<std::string> getString(std::string_view) override { return std::nullopt; }
  void putString(std::string_view, std::string_view) override {}
  int64_t getLong(std::string_view) override { return 0; }
  void putLong(std::string_view, int64_t) override {}
  int32_t getInteger(std::string_view) override { return 0; }
  void putInteger(std::string_view, int32_t) override {}
  void remove(std::string_view) override {}
  void reset() override {}
};

class EmptyMediaUploader final : public MediaUploader {
 public:
  // Keeps the uploader's promise of exactly one answer, so a waiting upload step is not left hanging.
  void execute(std::shared_ptr<mediaupload::MediaContent>, mediaupload::Purpose,
               std::shared_ptr<Callback<std::shared_ptr<mediaupload::MediaUrlCollection>>> callback) override {
    // The failure is delivered on the calling thread before execute returns, so the caller must
    // have its own state ready beforehand and hold no non-recursive lock that onFailure takes. A
    // null callback is skipped; the media content and purpose are never looked at.
    if (callback) {
      callback->onFailure(TellovantExceptionPtr::make(
          TellovantException(ErrorCode::MEDIAUPLOAD_FAILED, "Media upload is not available.")));
    }
  }
};

class EmptyMetaDataReader final : public MetaDataReader {
 public:
  std::optional<std::string> getString(std::string_view) override { return std::nullopt; }
  // The second argument is ignored here and in getInt: getBoolean with true still answers false,
  // and getInt with 7 answers 0.
  bool getBoolean(std::string_view, bool) override { return false; }
  int32_t getInt(std::string_view, int32_t) override { return 0; }
};

class EmptyPurchaseDataCollector final : public PurchaseDataCollector {
 public:
  void startPurchaseInterceptor() override {}
  void readPurchaseHistory() override {}
};

class EmptyReferrerReader final : public ReferrerReader {
 public:
  // Keeps the reader's promise of exactly one answer: there is no referrer.
  void fetchReferrer(std::shared_ptr<CompletionHandler> handler) override {
    // Runs inside fetchReferrer, before it returns, so a handler must cope with being answered at
    // once. An absent referrer is passed as std::nullopt, not as an empty text.
    if (handler) handler->onReferrerReceived(std::nullopt);
  }
};

// Stays false however often it is asked, so a loop waiting for it to turn true would not end.
class EmptySessionStateChecker final : public SessionStateChecker {
 public:
  bool isInitialized() override { return false; }
};

// Most properties are absent, which lets a reader tell "unknown" from an empty text. The flags and
// numbers have no such state: false and 0 here do not mean that anything was measured.
class EmptySuperProperties final : public SuperProperties {
 public:
  OperationSystem getOperatingSystemName() override { return OperationSystem::TEST_ENV; }
  std::optional<std::string> getAppName() override { return std::nullopt; }
  std::optional<std::string> getAppPackageName() override { return std::nullopt; }
  std::optional<std::string> getOperatingSystemVersion() override { return std::nullopt; }
  std::optional<std::string> getAppVersionName() override { return std::nullopt; }
  std::optional<std::string> getAppVersionCode() override { return std::nullopt; }
  std::optional<std::string> getSdkVersion() override { return std::nullopt; }
  std::optional<std::string> getSdkRuntime() override { return std::nullopt; }
  std::optional<std::string> getSdkRuntimeVersion() override { return std::nullopt; }
  std::optional<std::string> getSdkWrapperVersion() override { return std::nullopt; }
  std::optional<std::string> getSdkLanguage() override { return std::nullopt; }
  std::optional<std::string> getTimeZone() override { return std::nullopt; }
  // Zero reads as a real moment, the start of 1970, if it is taken for milliseconds since the
  // epoch.
  int64_t getCurrentTimestamp() override { return 0; }
  std::optional<std::string> getLocalTime() override { return std::nullopt; }
  int64_t getSystemUpTime() override { return 0; }
  std::optional<std::string> getDeviceLanguageCode() override { return std::nullopt; }
  std::optional<std::string> getCarrier() override { return std::nullopt; }
  std::optional<std::string> getManufacturer() override { return std::nullopt; }
  std::optional<std::string> getModel() override { return std::nullopt; }
  std::optional<std::string> getDeviceIdfa() override { return std::nullopt; }
  std::optional<std::string> getDeviceIdfv() override { return std::nullopt; }
  bool isNewInstall() override { return false; }
  // The one pointer among these answers, and it is null: test it before use.
  std::shared_ptr<DeviceNetworkInformation> getDeviceNetworkInformation() override { return nullptr; }
  bool isDeviceJailbroken() override { return false; }
};

}  // namespace

// These explicit specializations replace the primary template, whose static_assert fails once it
// is instantiated. The header declares each of them, so other files compile against the
// declaration and link to the definition here. Converting to the interface pointer needs the
// complete types, hence the includes above.
template <>
std::shared_ptr<DebugModeChecker> Interfaces::emptyOf<DebugModeChecker>() {
  return std::make_shared<EmptyDebugModeChecker>();
}
template <>
std::shared_ptr<Fingerprint> Interfaces::emptyOf<Fingerprint>() {
  return std::make_shared<EmptyFingerprint>();
}
template <>
std::shared_ptr<LinkHandler> Interfaces::emptyOf<LinkHandler>() {
  return std::make_shared<EmptyLinkHandler>();
}
template <>
std::shared_ptr<LocalFileProvider> Interfaces::emptyOf<LocalFileProvider>() {
  return std::make_shared<EmptyLocalFileProvider>();
}
template <>
std::shared_ptr<LocalStorage> Interfaces::emptyOf<LocalStorage>() {
  // Each call makes a separate object, so pointers from two calls differ; as the class has no
  // fields, they behave alike.
  return std::make_shared<EmptyLocalStorage>();
}
template <>
std::shared_ptr<MediaUploader> Interfaces::emptyOf<MediaUploader>() {
  return std::make_shared<EmptyMediaUploader>();
}
template <>
std::shared_ptr<MetaDataReader> Interfaces::emptyOf<MetaDataReader>() {
  return std::make_shared<EmptyMetaDataReader>();
}
template <>
std::shared_ptr<PurchaseDataCollector> Interfaces::emptyOf<PurchaseDataCollector>() {
  return std::make_shared<EmptyPurchaseDataCollector>();
}
template <>
std::shared_ptr<ReferrerReader> Interfaces::emptyOf<ReferrerReader>() {
  return std::make_shared<EmptyReferrerReader>();
}
template <>
std::shared_ptr<SessionStateChecker> Interfaces::emptyOf<SessionStateChecker>() {
  return std::make_shared<EmptySessionStateChecker>();
}
template <>
std::shared_ptr<SuperProperties> Interfaces::emptyOf<SuperProperties>() {
  // The shared_ptr is created from the concrete class and remembers how to destroy it, even when
  // it is held as the interface.
  return std::make_shared<EmptySuperProperties>();
}

}  // namespace tellovant::sdk::internal::core::util

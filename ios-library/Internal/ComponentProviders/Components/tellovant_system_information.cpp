/*
 * Reads app and device values through hostkit and shapes them for reporting. Info.plist texts go
 * through infoText, SDK settings through setting with the caller's reader, and screen sizes
 * through pixels. Functions returning an optional pass on that a value is absent, while those
 * returning a plain string put a fixed or empty text in its place. The network type and subtype
 * rest on the same cellular test, and isNewInstall compares two file dates. No state is kept
 * between calls, so they can be made in any order.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_system_information.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include "hostkit/advertising_identifier_manager.h"
#include "hostkit/app_container.h"
#include "hostkit/device.h"
#include "hostkit/file_manager.h"
#include "hostkit/network_reachability.h"
#include "hostkit/runtime_classes.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_meta_data_reader_component.h"
#include "sdk/internal/core/meta_data_key.h"

namespace tellovant::ios {

using hostkit::NetworkReachability;
using sdk::internal::core::MetaDataKey;
using sdk::internal::core::MetaDataReader;

namespace {

std::optional<std::string> infoText(std::string_view key) {
  auto value = hostkit::Bundle::mainBundle()->objectForInfoDictionaryKey(key);
  if (!value) return std::nullopt;
  // An entry that exists but is not a string, such as a number, counts as absent.
  if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
  return std::nullopt;
}

std::string setting(const std::shared_ptr<MetaDataReader>& reader, std::string_view key, std::string_view fallback) {
  // The fallback stands in only for a null reader or a key without a value; a value that is
  // present is returned unchanged.
  auto value = reader ? reader->getString(key) : std::nullopt;
  return value ? std::move(*value) : std::string(fallback);
}

int64_t pixels(double points, double scale) {
  // 375.5 points at scale 3.0 are 1126.5, cut to 1126. Infinity and NaN become 0, because
  // converting them to an integer is undefined behaviour.
  const double value = std::trunc(points * scale);
  return std::isfinite(value) ? static_cast<int64_t>(value) : 0;
}

bool overCellularNetwork() {
  // Every other status gives false, being offline included, which is why networkType then answers
  // with the Wi-Fi name.
  return NetworkReachability::reachabilityForInternetConnection().currentReachabilityStatus() ==
         NetworkReachability::Status::ReachableViaWWAN;
}

}  // namespace

std::optional<std::string> TellovantSystemInformation::appName() { return infoText(TellovantMetaDataReaderComponent::APP_NAME_KEY); }

std::optional<std::string> TellovantSystemInformation::packageName() {
  return hostkit::Bundle::mainBundle()->bundleIdentifier();
}

int64_t TellovantSystemInformation::screenWidth() {
  // Size and scale come from one reading of the screen, so the product is consistent.
  const auto screen = hostkit::Device::mainScreen();
  return pixels(screen.width, screen.scale);
}

int64_t TellovantSystemInformation::screenHeight() {
  const auto screen = hostkit::Device::mainScreen();
  return pixels(screen.height, screen.scale);
}

double TellovantSystemInformation::density() { return hostkit::Device::mainScreen().scale; }

std::string TellovantSystemInformation::OSVersion() { return hostkit::Device::systemVersion(); }

std::string TellovantSystemInformation::OSName() { return std::string(OS_NAME); }

std::optional<std::string> TellovantSystemInformation::appVersionName() {
  return infoText("CFBundleShortVersionString");
}

std::optional<std::string> TellovantSystemInformation::appVersionCode() { return infoText("CFBundleVersion"); }

std::string TellovantSystemInformation::currentTimezone() { return hostkit::Device::timeZoneName(); }

double TellovantSystemInformation::currentTimestamp() {
  // Taken from the system clock as a double, fraction included. It can jump when the device's time
  // is changed, unlike a count of elapsed time.
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double TellovantSystemInformation::systemUpTime() { return hostkit::Device::systemUptime(); }

std::optional<std::string> TellovantSystemInformation::deviceLanguageCode() {
  auto languages = hostkit::Device::preferredLanguages();
  // Calling front on an empty vector is undefined behaviour, so this check has to come first.
  if (languages.empty()) return std::nullopt;
  return std::move(languages.front());
}

std::string TellovantSystemInformation::carrier() {
  auto name = hostkit::Device::carrierName();
  if (!name || *name == "Carrier") return "";
  return std::move(*name);
}

std::string TellovantSystemInformation::manufacturer() { return std::string(MANUFACTURER); }

std::string TellovantSystemInformation::model() { return hostkit::Device::machine(); }

std::string TellovantSystemInformation::sdkRuntime(const std::shared_ptr<MetaDataReader>& reader) {
  return setting(reader, MetaDataKey::SDK_RUNTIME, DEFAULT_SDK_RUNTIME);
}

std::string TellovantSystemInformation::sdkRuntimeVersion(const std::shared_ptr<MetaDataReader>& reader) {
  return setting(reader, MetaDataKey::SDK_RUNTIME_VERSION, "");
}

std::string TellovantSystemInformation::sdkWrapperVersion(const std::shared_ptr<MetaDataReader>& reader) {
  return setting(reader, MetaDataKey::SDK_WRAPPER_VERSION, "");
}

std::string TellovantSystemInformation::deviceIdfa() {
  // The class is looked up by name, so an app without the advertising framework gets null here and
  // an empty identifier as the result.
  auto manager = hostkit::RuntimeClasses::classNamed<hostkit::AdvertisingIdentifierManager>(
      ADVERTISING_IDENTIFIER_MANAGER_CLASS);
  if (!manager) return "";
  auto identifier = manager->advertisingIdentifier();
  if (!identifier || *identifier == ZERO_ADVERTISING_IDENTIFIER) return "";
  return std::move(*identifier);
}

std::optional<std::string> TellovantSystemInformation::deviceIdfv() { return hostkit::Device::identifierForVendor(); }

// Truncates the gap between the two dates to whole seconds and ignores its sign. With Documents
// created at 1000, a bundle modified at 1060.9 gives 60 and counts as new, one at 1061 gives 61
// and does not, and one at 940 gives -60 and counts as new.
bool TellovantSystemInformation::isNewInstall() {
  const auto container = hostkit::AppContainer::current();
  double documentsCreated = 0;
  try {
    documentsCreated = hostkit::FileManager::creationDate(container->documentsDirectory());
  } catch (const std::system_error&) {
    // No Documents folder: its date stays 0.
  }
  double bundleModified = container->bundleModificationDate();
  // A bundle date of 0 takes the Documents date, which makes the difference 0 and the answer true.
  if (bundleModified == 0) bundleModified = documentsCreated;
  // Converting a double outside the int32_t range is undefined, so the difference is clamped
  // first. The lower bound is one above the minimum because the absolute value of the minimum
  // itself does not fit in 32 bits. If only the Documents date is 0, the difference is the whole
  // bundle date, far above the limit, and the answer is false.
  const double difference = std::clamp(std::trunc(bundleModified - documentsCreated),
                                       static_cast<double>(std::numeric_limits<int32_t>::min() + 1),
                                       static_cast<double>(std::numeric_limits<int32_t>::max()));
  return std::abs(static_cast<int32_t>(difference)) <= NEW_INSTALL_SECONDS;
}

std::string TellovantSystemInformation::networkType() {
  return std::string(overCellularNetwork() ? NETWORK_TYPE_MOBILE : NETWORK_TYPE_WIFI);
}

std::optional<std::string> TellovantSystemInformation::networkSubType() {
  if (!overCellularNetwork()) return std::nullopt;
  // When the radio technology is not known the result is "UNKNOWN", so none is kept for not being
  // on the cellular network.
  return shortNameOfTechnologyName(hostkit::Device::currentRadioAccessTechnology());
}

std::string TellovantSystemInformation::shortNameOfTechnologyName(const std::optional<std::string>& technology) {
  using hostkit::RadioAccessTechnology;
  // Names are matched exactly and in full, and the four CDMA variants share one short name. The
  // array's size must follow its rows: too small does not compile, and too large leaves empty
  // pairs that would match an empty name.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> SHORT_NAMES{{
      {RadioAccessTechnology::LTE, "LTE"},
      {RadioAccessTechnology::WCDMA, "3G"},
      {RadioAccessTechnology::EDGE, "EDGE"},
      {RadioAccessTechnology::GPRS, "GPRS"},
      {RadioAccessTechnology::HSDPA, "HSDPA"},
      {RadioAccessTechnology::HSUPA, "HSUPA"},
      {RadioAccessTechnology::CDMA_1X, "CDMA"},
      {RadioAccessTechnology::CDMA_EVDO_REV0, "CDMA"},
      {RadioAccessTechnology::CDMA_EVDO_REVA, "CDMA"},
      {RadioAccessTechnology::CDMA_EVDO_REVB, "CDMA"},
      {RadioAccessTechnology::EHRPD, "EHRPD"},
  }};
  if (technology) {
    for (const auto& [name, shortName] : SHORT_NAMES) {
      if (*technology == name) return std::string(shortName);
    }
  }
  // Reached both for a missing technology and for a name not in the table, for example one
  // introduced by a newer radio standard.
  return std::string(UNKNOWN_TECHNOLOGY);
}

}  // namespace tellovant::ios

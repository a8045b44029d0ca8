// The single source of device and app values for the platform layer: the app's Info.plist, the screen,
// the system, the network, the carrier and the device identifiers, read from the hostkit stand-ins
// each time they are asked for. Static functions only; thread-safe. A none result means the platform
// gave nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/core/meta_data_reader.h"

namespace tellovant::ios {

class TellovantSystemInformation {
 public:
  TellovantSystemInformation() = delete;

  static constexpr std::string_view OS_NAME = "iOS";
  static constexpr std::string_view MANUFACTURER = "Apple";
  static constexpr std::string_view DEFAULT_SDK_RUNTIME = "NATIVE";
  static constexpr std::string_view NETWORK_TYPE_MOBILE = "MOBILE";
  static constexpr std::string_view NETWORK_TYPE_WIFI = "WIFI";
  static constexpr std::string_view UNKNOWN_TECHNOLOGY = "UNKNOWN";
  // The advertising framework's class, looked up by name (hostkit::RuntimeClasses).
  static constexpr std::string_view ADVERTISING_IDENTIFIER_MANAGER_CLASS = "ASIdentifierManager";
  static constexpr std::string_view ZERO_ADVERTISING_IDENTIFIER = "00000000-0000-0000-0000-000000000000";
  // A bundle modified at most this many seconds from the creation of Documents is a new install.
  static constexpr int32_t NEW_INSTALL_SECONDS = 60;

  // Info.plist "CFBundleDisplayName".
  static std::optional<std::string> appName();
  // The main bundle's identifier.
  static std::optional<std::string> packageName();
  // The main screen in physical pixels: points times the scale, cut to a whole number.
  static int64_t screenWidth();
  static int64_t screenHeight();
  // The main screen's scale (2.0, 3.0...).
  static double density();
  static std::string OSVersion();
  // "iOS".
  static std::string OSName();
  // Info.plist "CFBundleShortVersionString" and "CFBundleVersion".
  static std::optional<std::string> appVersionName();
  static std::optional<std::string> appVersionCode();
  // The local time zone's name.
  static std::string currentTimezone();
  // Seconds since 1970.
  static double currentTimestamp();
  // Seconds since the device started.
  static double systemUpTime();
  // The first of the user's preferred languages; none when the user has none.
  static std::optional<std::string> deviceLanguageCode();
  // The carrier's name; empty when there is none or it reads "Carrier" (a simulator's placeholder).
  static std::string carrier();
  // "Apple".
  static std::string manufacturer();
  // The hardware model identifier.
  static std::string model();
  // The reader's "tellovant.sdk.Runtime", else "NATIVE"; "tellovant.sdk.RuntimeVersion" and
  // "tellovant.sdk.WrapperVersion", else empty. A null reader gives the defaults.
  static std::string sdkRuntime(const std::shared_ptr<sdk::internal::core::MetaDataReader>& reader);
  static std::string sdkRuntimeVersion(const std::shared_ptr<sdk::internal::core::MetaDataReader>& reader);
  static std::string sdkWrapperVersion(const std::shared_ptr<sdk::internal::core::MetaDataReader>& reader);
  // The advertising identifier; empty without the advertising framework, without an identifier, or
  // while the user limits ad tracking (all zeros).
  static std::string deviceIdfa();
  // The identifier for the app's vendor.
  static std::optional<std::string> deviceIdfv();
  // Whether the app bundle was modified within NEW_INSTALL_SECONDS of the creation of the Documents
  // folder (the creation date stands in for a bundle date that is missing).
  static bool isNewInstall();
  // "MOBILE" over the cellular network, else "WIFI" (also with no network at all).
  static std::string networkType();
  // Over the cellular network, the short name of the radio technology; else none.
  static std::optional<std::string> networkSubType();
  // The short name of a radio technology (hostkit::RadioAccessTechnology); "UNKNOWN" for any other.
  static std::string shortNameOfTechnologyName(const std::optional<std::string>& technology);
  // Always false.
  static bool isDeviceJailbroken() { return false; }
};

}  // namespace tellovant::ios

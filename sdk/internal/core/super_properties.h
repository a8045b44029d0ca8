// Facts about the app, the library and the device, implemented by the platform layer. They travel with
// authentication, session updates and analytics batches, and make the User-Agent text. A text the
// platform cannot give is absent. Implementations must be safe to call from any thread, concurrently.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/device_network_information.h"
#include "sdk/internal/core/operation_system.h"

namespace tellovant::sdk::internal::core {

class SuperProperties {
 public:
  virtual ~SuperProperties() = default;

  virtual OperationSystem getOperatingSystemName() = 0;
  virtual std::optional<std::string> getAppName() = 0;
  // The app's bundle or package identifier.
  virtual std::optional<std::string> getAppPackageName() = 0;
  virtual std::optional<std::string> getOperatingSystemVersion() = 0;
  // The app's public version, and its build version.
  virtual std::optional<std::string> getAppVersionName() = 0;
  virtual std::optional<std::string> getAppVersionCode() = 0;
  // The library's version (TellovantBuildConfig::SDK_VERSION).
  virtual std::optional<std::string> getSdkVersion() = 0;
  // Exactly one of "NATIVE", "UNITY", "MARMALADE", "CORDOVA".
  virtual std::optional<std::string> getSdkRuntime() = 0;
  virtual std::optional<std::string> getSdkRuntimeVersion() = 0;
  virtual std::optional<std::string> getSdkWrapperVersion() = 0;
  // The library's current language code.
  virtual std::optional<std::string> getSdkLanguage() = 0;
  // The device's time-zone name.
  virtual std::optional<std::string> getTimeZone() = 0;
  // Whole seconds since 1970-01-01 UTC by the device clock.
  virtual int64_t getCurrentTimestamp() = 0;
  // The same seconds as decimal text.
  virtual std::optional<std::string> getLocalTime() = 0;
  // Whole seconds since the device started; never goes back while the device runs.
  virtual int64_t getSystemUpTime() = 0;
  // The user's preferred language.
  virtual std::optional<std::string> getDeviceLanguageCode() = 0;
  // The mobile carrier's name, empty when there is none.
  virtual std::optional<std::string> getCarrier() = 0;
  virtual std::optional<std::string> getManufacturer() = 0;
  virtual std::optional<std::string> getModel() = 0;
  // The advertising identifier, and the identifier for the app's vendor.
  virtual std::optional<std::string> getDeviceIdfa() = 0;
  virtual std::optional<std::string> getDeviceIdfv() = 0;
  // Whether the app on this device is a new install, not an update of an earlier one.
  virtual bool isNewInstall() = 0;
  virtual std::shared_ptr<DeviceNetworkInformation> getDeviceNetworkInformation() = 0;
  virtual bool isDeviceJailbroken() = 0;
};

}  // namespace tellovant::sdk::internal::core

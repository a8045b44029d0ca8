// The platform's SuperProperties: the 24 session properties, taken from TellovantSystemInformation and
// from the host app's settings through the injected MetaDataReader. The library's version is the build
// constant; its language is the one the SDK currently uses (LocalizationAppRepo of the resolver in
// use). Holds only its injected reader; thread-safe.
#pragma once

#include <memory>

#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/super_properties.h"

namespace tellovant::ios {

class TellovantSuperPropertiesComponent final : public sdk::internal::core::SuperProperties {
 public:
  // Fills metaDataReader from the default injector's resolver.
  TellovantSuperPropertiesComponent();

  static TellovantDependencies<TellovantSuperPropertiesComponent> tellovant_dependencies();

  sdk::internal::core::OperationSystem getOperatingSystemName() override;
  std::optional<std::string> getAppName() override;
  std::optional<std::string> getAppPackageName() override;
  std::optional<std::string> getOperatingSystemVersion() override;
  std::optional<std::string> getAppVersionName() override;
  std::optional<std::string> getAppVersionCode() override;
  std::optional<std::string> getSdkVersion() override;
  std::optional<std::string> getSdkRuntime() override;
  std::optional<std::string> getSdkRuntimeVersion() override;
  std::optional<std::string> getSdkWrapperVersion() override;
  // The SDK's current language code; none before the first initialisation or without a resolver.
  std::optional<std::string> getSdkLanguage() override;
  std::optional<std::string> getTimeZone() override;
  int64_t getCurrentTimestamp() override;
  // The current timestamp cut to a 32-bit number of seconds, in decimal.
  std::optional<std::string> getLocalTime() override;
  int64_t getSystemUpTime() override;
  std::optional<std::string> getDeviceLanguageCode() override;
  std::optional<std::string> getCarrier() override;
  std::optional<std::string> getManufacturer() override;
  std::optional<std::string> getModel() override;
  std::optional<std::string> getDeviceIdfa() override;
  std::optional<std::string> getDeviceIdfv() override;
  bool isNewInstall() override;
  std::shared_ptr<sdk::internal::core::DeviceNetworkInformation> getDeviceNetworkInformation() override;
  bool isDeviceJailbroken() override;

 private:
  std::shared_ptr<sdk::internal::core::MetaDataReader> metaDataReader_;
};

}  // namespace tellovant::ios

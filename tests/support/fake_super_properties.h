// A SuperProperties for tests whose answers are public fields with plausible defaults for an iOS
// device. Set the fields before sharing the object with other threads; reading is then thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/generated/tellovant_build_config.h"

namespace tellovant::test_support {

// Answers every getter by returning the matching public field as it stands at that moment, with no
// calculation, cache or lock in between. A value assigned between two calls therefore shows in the
// second one, and an assignment that runs alongside a getter is a data race. The fields are
// independent of one another, so a test that changes one must also change those that should agree
// with it.
class FakeSuperProperties final : public sdk::internal::core::SuperProperties {
 public:
  using Text = std::optional<std::string>;

  // Setting another system here leaves manufacturer, model and operatingSystemVersion at their
  // Apple-like values.
  sdk::internal::core::OperationSystem operatingSystem = sdk::internal::core::OperationSystem::IOS;
  // Assign std::nullopt to a Text field to make its getter report no value, which differs from an
  // empty text.
  Text appName = "Test App";
  Text appPackageName = "com.example.testapp";
  Text operatingSystemVersion = "16.4";
  Text appVersionName = "1.0";
  Text appVersionCode = "1";
  // Taken from the build configuration, so the default follows a version change without an edit
  // here.
  Text sdkVersion = std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION);
  Text sdkRuntime = "NATIVE";
  Text sdkRuntimeVersion = "";
  Text sdkWrapperVersion = "";
  Text sdkLanguage = "en";
  Text timeZone = "Europe/Amsterdam";
  // Stands still until a test assigns it: advancing a FakeClock, whose default start is 1000 times
  // this number, does not move it, nor does it update localTime.
  int64_t currentTimestamp = 1700000000;
  Text localTime = "1700000000";
  int64_t systemUpTime = 3600;
  Text deviceLanguageCode = "en-US";
  Text carrier = "";
  Text manufacturer = "Apple";
  Text model = "iPhone15,2";
  Text deviceIdfa = "";
  Text deviceIdfv = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  bool newInstall = false;
  std::shared_ptr<sdk::internal::core::DeviceNetworkInformation> networkInformation =
      std::make_shared<sdk::internal::core::DeviceNetworkInformation>("WIFI", std::nullopt);
  bool deviceJailbroken = false;

  sdk::internal::core::OperationSystem getOperatingSystemName() override { return operatingSystem; }
  Text getAppName() override { return appName; }
  Text getAppPackageName() override { return appPackageName; }
  Text getOperatingSystemVersion() override { return operatingSystemVersion; }
  Text getAppVersionName() override { return appVersionName; }
  Text getAppVersionCode() override { return appVersionCode; }
  Text getSdkVersion() override { return sdkVersion; }
  Text getSdkRuntime() override { return sdkRuntime; }
  Text getSdkRuntimeVersion() override { return sdkRuntimeVersion; }
  Text getSdkWrapperVersion() override { return sdkWrapperVersion; }
  Text getSdkLanguage() override { return sdkLanguage; }
  Text getTimeZone() override { return timeZone; }
  int64_t getCurrentTimestamp() override { return currentTimestamp; }
  Text getLocalTime() override { return localTime; }
  int64_t getSystemUpTime() override { return systemUpTime; }
  Text getDeviceLanguageCode() override { return deviceLanguageCode; }
  Text getCarrier() override { return carrier; }
  Text getManufacturer() override { return manufacturer; }
  Text getModel() override { return model; }
  Text getDeviceIdfa() override { return deviceIdfa; }
  Text getDeviceIdfv() override { return deviceIdfv; }
  bool isNewInstall() override { return newInstall; }
  // Hands out the shared object itself, not a copy, so a change made through the pointer is seen
  // by everyone holding it.
  std::shared_ptr<sdk::internal::core::DeviceNetworkInformation> getDeviceNetworkInformation() override {
    return networkInformation;
  }
  bool isDeviceJailbroken() override { return deviceJailbroken; }
};

}  // namespace tellovant::test_support

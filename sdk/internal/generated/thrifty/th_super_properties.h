// The session properties of device, app and SDK, sent with authentication, session updates and
// analytics batches. Ids 1 to 9 and 101 to 124; 111 is no field.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"
#include "sdk/internal/generated/thrifty/th_sdk_runtime.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Collects a flat set of optional values about the app, the SDK and the device, which
// THSdkAuthRequest nests as sessionProperties. Most are text; the runtime and the device OS are
// enums, and three flags are booleans. Members stand in the order of their field ids, which makes
// the two id ranges easy to compare with the list in fields().
struct THSuperProperties : Record<THSuperProperties> {
  std::optional<std::string> appId;
  std::optional<std::string> appDeveloperId;
  std::optional<std::string> appDeveloperName;
  std::optional<std::string> city;
  std::optional<std::string> country;
  std::optional<std::string> region;
  // THSdkAuthRequest has a userId of its own beside this struct. The two are separate values, and
  // so are the two appId members.
  std::optional<std::string> userId;
  // Text, so the type alone does not fix a format.
  std::optional<std::string> localTime;
  std::optional<std::string> ip;
  // The second id range starts here: ip has id 9 and appName has id 101.
  std::optional<std::string> appName;
  std::optional<std::string> appVersionPublic;
  std::optional<std::string> appVersionInternal;
  std::optional<std::string> appPackageName;
  // NATIVE has the value 0, so a runtime that was not set must be told from NATIVE with
  // has_value().
  std::optional<THSdkRuntime> sdkRuntime;
  // Three versions are kept apart: that of the runtime, that of the SDK and that of the wrapper.
  // Setting one leaves the others as they are.
  std::optional<std::string> sdkRuntimeVersion;
  std::optional<std::string> sdkVersion;
  std::optional<std::string> sdkWrapperVersion;
  std::optional<std::string> sdkLanguage;
  std::optional<std::string> deviceTimezone;
  // Takes id 112, directly after deviceTimezone with 110. A member's id therefore cannot be worked
  // out by counting from appName.
  std::optional<THDeviceOs> deviceOs;
  std::optional<std::string> deviceOsVersion;
  std::optional<std::string> deviceCarrier;
  std::optional<std::string> deviceLanguage;
  std::optional<std::string> deviceManufacturer;
  std::optional<std::string> deviceModel;
  std::optional<std::string> deviceIdfa;
  std::optional<std::string> deviceIdfv;
  std::optional<std::string> deviceNetworkType;
  std::optional<std::string> deviceNetworkSubType;
  // For this flag and the two after it, unset means that no value was given, which differs from
  // false. Test the held value and not just the optional.
  std::optional<bool> deviceJailbroken;
  std::optional<bool> isTestDevice;
  std::optional<bool> isEmulator;

  // Tuple positions and field ids are different numbers. Position 8 is ip with id 9, position 9 is
  // appName with id 101, and position 19 is deviceOs with id 112. The list has 32 entries: 9 in
  // the low range and 23 in the high one, because 101 to 124 spans 24 numbers and one is left out.
  // Refer to a field by its id, and do not close the gap by renumbering, because Thrift peers
  // identify fields by id.
  static constexpr auto fields() {
    return std::tuple{field<1, &THSuperProperties::appId>("appId"),
                      field<2, &THSuperProperties::appDeveloperId>("appDeveloperId"),
                      field<3, &THSuperProperties::appDeveloperName>("appDeveloperName"),
                      field<4, &THSuperProperties::city>("city"),
                      field<5, &THSuperProperties::country>("country"),
                      field<6, &THSuperProperties::region>("region"),
                      field<7, &THSuperProperties::userId>("userId"),
                      field<8, &THSuperProperties::localTime>("localTime"),
                      field<9, &THSuperProperties::ip>("ip"),
                      field<101, &THSuperProperties::appName>("appName"),
                      field<102, &THSuperProperties::appVersionPublic>("appVersionPublic"),
                      field<103, &THSuperProperties::appVersionInternal>("appVersionInternal"),
                      field<104, &THSuperProperties::appPackageName>("appPackageName"),
                      field<105, &THSuperProperties::sdkRuntime>("sdkRuntime"),
                      field<106, &THSuperProperties::sdkRuntimeVersion>("sdkRuntimeVersion"),
                      field<107, &THSuperProperties::sdkVersion>("sdkVersion"),
                      field<108, &THSuperProperties::sdkWrapperVersion>("sdkWrapperVersion"),
                      field<109, &THSuperProperties::sdkLanguage>("sdkLanguage"),
                      field<110, &THSuperProperties::deviceTimezone>("deviceTimezone"),
                      field<112, &THSuperProperties::deviceOs>("deviceOs"),
                      field<113, &THSuperProperties::deviceOsVersion>("deviceOsVersion"),
                      field<114, &THSuperProperties::deviceCarrier>("deviceCarrier"),
                      field<115, &THSuperProperties::deviceLanguage>("deviceLanguage"),
                      field<116, &THSuperProperties::deviceManufacturer>("deviceManufacturer"),
                      field<117, &THSuperProperties::deviceModel>("deviceModel"),
                      field<118, &THSuperProperties::deviceIdfa>("deviceIdfa"),
                      field<119, &THSuperProperties::deviceIdfv>("deviceIdfv"),
                      field<120, &THSuperProperties::deviceNetworkType>("deviceNetworkType"),
                      field<121, &THSuperProperties::deviceNetworkSubType>("deviceNetworkSubType"),
                      field<122, &THSuperProperties::deviceJailbroken>("deviceJailbroken"),
                      field<123, &THSuperProperties::isTestDevice>("isTestDevice"),
                      field<124, &THSuperProperties::isEmulator>("isEmulator")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

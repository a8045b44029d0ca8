// The network the device uses: a type such as "WIFI" or "MOBILE" and, on a mobile network, the short
// name of the radio technology ("LTE", "3G"...). Immutable; safe to share between threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core {

class DeviceNetworkInformation {
 public:
  // No network: type "NO_NETWORK", no subtype.
  DeviceNetworkInformation();
  DeviceNetworkInformation(std::string networkType, std::optional<std::string> networkSubType);

  const std::string& getNetworkType() const { return networkType_; }
  const std::optional<std::string>& getNetworkSubType() const { return networkSubType_; }

  // "type/subtype" ("MOBILE/LTE"), or the type alone without a subtype.
  std::string getFullNetworkName() const;

  // The type is "WIFI", or the subtype "LTE" or "3G", ignoring letter case.
  bool isWifi() const;
  bool isLte() const;
  bool is3G() const;

 private:
  static constexpr std::string_view NETWORK_TYPE_NO_NETWORK = "NO_NETWORK";
  static constexpr std::string_view NETWORK_TYPE_WIFI = "WIFI";
  static constexpr std::string_view NETWORK_SUBTYPE_LTE = "LTE";
  static constexpr std::string_view NETWORK_SUBTYPE_3G = "3G";

  std::string networkType_;
  std::optional<std::string> networkSubType_;
};

}  // namespace tellovant::sdk::internal::core

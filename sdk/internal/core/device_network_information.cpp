/*
 * Classifies a network by comparing its stored strings: Wi-Fi is recognised by the type, LTE and
 * 3G by the subtype alone, whatever the type says. The strings keep the case they were given,
 * since case is ignored only while comparing.
 */
#include "sdk/internal/core/device_network_information.h"

#include <algorithm>
#include <utility>

namespace tellovant::sdk::internal::core {

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // Folds ASCII letters only, so the result does not depend on the locale: "lte" equals "LTE",
  // while texts of different length never match.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

DeviceNetworkInformation::DeviceNetworkInformation()
    : networkType_(NETWORK_TYPE_NO_NETWORK), networkSubType_(std::nullopt) {}

DeviceNetworkInformation::DeviceNetworkInformation(std::string networkType,
                                                   std::optional<std::string> networkSubType)
    : networkType_(std::move(networkType)), networkSubType_(std::move(networkSubType)) {}

std::string DeviceNetworkInformation::getFullNetworkName() const {
  return networkSubType_ ? networkType_ + "/" + *networkSubType_ : networkType_;
}

bool DeviceNetworkInformation::isWifi() const { return equalsIgnoreCase(networkType_, NETWORK_TYPE_WIFI); }

bool DeviceNetworkInformation::isLte() const {
  // An absent subtype answers false before it could be dereferenced.
  return networkSubType_ && equalsIgnoreCase(*networkSubType_, NETWORK_SUBTYPE_LTE);
}

bool DeviceNetworkInformation::is3G() const {
  return networkSubType_ && equalsIgnoreCase(*networkSubType_, NETWORK_SUBTYPE_3G);
}

}  // namespace tellovant::sdk::internal::core

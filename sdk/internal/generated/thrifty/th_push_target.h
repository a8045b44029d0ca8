// The device's registration for push notifications.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Joins a push token with the language and platform it is registered for. The token's secret mark
// is set in fields(), while the member itself is a plain string.
struct THPushTarget : Record<THPushTarget> {
  std::optional<std::string> token;
  std::optional<std::string> language;
  // Holds the THDeviceOs enum, despite the Id in its name.
  std::optional<THDeviceOs> platformId;
  // An unset value is distinct from an explicit false.
  std::optional<bool> iosSandbox;

  static constexpr auto fields() {
    return std::tuple{field<1, &THPushTarget::token>("token", kSecret),
                      field<2, &THPushTarget::language>("language"),
                      field<3, &THPushTarget::platformId>("platformId"),
                      field<4, &THPushTarget::iosSandbox>("iosSandbox")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// The platform of a device, an app installation or a push target.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Numbers ten platforms from 0 to 9 and names them through EnumTable; THInviteProvider uses this
// type for a channel's os.
enum class THDeviceOs : int32_t {
  ANDROID = 0,
  IOS = 1,
  API = 2,
  WEB_ANDROID = 3,
  WEB_IOS = 4,
  WEB_DESKTOP = 5,
  // This is not the last value: the desktop constants follow with 7 to 9, so a range test that
  // stops at OTHER would miss them.
  OTHER = 6,
  DESKTOP_WINDOWS = 7,
  DESKTOP_MAC = 8,
  DESKTOP_LINUX = 9,
};

template <>
struct EnumTable<THDeviceOs> {
  static constexpr std::array<EnumEntry<THDeviceOs>, 10> constants{{
      {THDeviceOs::ANDROID, "ANDROID"},
      {THDeviceOs::IOS, "IOS"},
      {THDeviceOs::API, "API"},
      {THDeviceOs::WEB_ANDROID, "WEB_ANDROID"},
      {THDeviceOs::WEB_IOS, "WEB_IOS"},
      {THDeviceOs::WEB_DESKTOP, "WEB_DESKTOP"},
      {THDeviceOs::OTHER, "OTHER"},
      {THDeviceOs::DESKTOP_WINDOWS, "DESKTOP_WINDOWS"},
      {THDeviceOs::DESKTOP_MAC, "DESKTOP_MAC"},
      {THDeviceOs::DESKTOP_LINUX, "DESKTOP_LINUX"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty

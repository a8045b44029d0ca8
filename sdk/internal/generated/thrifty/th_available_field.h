// A kind of content an invite channel accepts in a share.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Numbers five kinds of share content from 0 to 4 and names them through EnumTable;
// THInviteProperties lists the accepted ones in availableFields.
enum class THAvailableField : int32_t {
  ExtraSubject = 0,
  ExtraText = 1,
  ExtraStream = 2,
  ExtraGif = 3,
  ExtraVideo = 4,
};

template <>
struct EnumTable<THAvailableField> {
  // Entries follow the enum's order, so index and value agree: ExtraGif is at index 3 and has
  // value 3. Keep it so when adding one.
  static constexpr std::array<EnumEntry<THAvailableField>, 5> constants{{
      {THAvailableField::ExtraSubject, "ExtraSubject"},
      {THAvailableField::ExtraText, "ExtraText"},
      {THAvailableField::ExtraStream, "ExtraStream"},
      {THAvailableField::ExtraGif, "ExtraGif"},
      {THAvailableField::ExtraVideo, "ExtraVideo"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// The kind of an invite link; there is no constant 0.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

enum class THInviteType : int32_t {
  BRINDLE_CAST = 1,
  MARKETING_CAMPAIGN = 2,
};

template <>
struct EnumTable<THInviteType> {
  static constexpr std::array<EnumEntry<THInviteType>, 2> constants{{
      {THInviteType::BRINDLE_CAST, "BRINDLE_CAST"},
      {THInviteType::MARKETING_CAMPAIGN, "MARKETING_CAMPAIGN"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// The content fields a channel's app accepts, in the order of the server's enumeration.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::invites {

class AvailableField : public internal::core::util::NamedEnum<AvailableField> {
 public:
  enum Value : int32_t { EXTRA_SUBJECT, EXTRA_TEXT, EXTRA_STREAM, EXTRA_GIF, EXTRA_VIDEO };
  static constexpr std::array<std::string_view, 5> NAMES{"EXTRA_SUBJECT", "EXTRA_TEXT", "EXTRA_STREAM", "EXTRA_GIF",
                                                         "EXTRA_VIDEO"};

  constexpr AvailableField(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::invites

// The kind of an uploaded media.
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::mediaupload {

// A named constant that converts to and from its plain Value, so it can be compared and switched
// on like an enum.
class MediaType : public core::util::NamedEnum<MediaType> {
 public:
  enum Value : int32_t { IMAGE, VIDEO };
  // Same order as Value: entry 0 is IMAGE, entry 1 is VIDEO.
  static constexpr std::array<std::string_view, 2> NAMES{"IMAGE", "VIDEO"};

  constexpr MediaType(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::internal::mediaupload

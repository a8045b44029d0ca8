// The platform the library runs on. The platform layer registers IOS as the instance of this type;
// the start-up step that validates the app id picks the wording of its errors by it.
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::core::util {

class Platform : public NamedEnum<Platform> {
 public:
  enum Value : int32_t { UNKNOWN, ANDROID, IOS };
  static constexpr std::array<std::string_view, 3> NAMES{"UNKNOWN", "ANDROID", "IOS"};

  constexpr Platform(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::internal::core::util

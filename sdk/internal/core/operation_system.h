// The operating system the library runs on, as the session properties report it. The platform layer
// of this system answers IOS; TEST_ENV stands for a test environment without a real platform.
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::core {

class OperationSystem : public util::NamedEnum<OperationSystem> {
 public:
  enum Value : int32_t { ANDROID, IOS, TEST_ENV };
  static constexpr std::array<std::string_view, 3> NAMES{"ANDROID", "IOS", "TEST_ENV"};

  constexpr OperationSystem(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::internal::core

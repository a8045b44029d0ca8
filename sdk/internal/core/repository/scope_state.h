// How far initialisation has got for one repository scope: UNINITIALIZED, then INITIALIZING, then
// INITIALIZED (or back to UNINITIALIZED when it fails). A plain value; safe from any thread.
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::core::repository {

class ScopeState : public util::NamedEnum<ScopeState> {
 public:
  enum Value : int32_t { INITIALIZED, INITIALIZING, UNINITIALIZED };
  static constexpr std::array<std::string_view, 3> NAMES{"INITIALIZED", "INITIALIZING", "UNINITIALIZED"};

  constexpr ScopeState(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::internal::core::repository

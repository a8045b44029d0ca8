// The lifetimes of repositories: APP (the process, or the resolver), SESSION (one initialised session
// with the server) and USER (the current user's data). SESSION and USER repositories are replaced
// together at every initialisation. A plain value; safe from any thread.
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::core::repository {

class RepositoryScope : public util::NamedEnum<RepositoryScope> {
 public:
  enum Value : int32_t { APP, SESSION, USER };
  static constexpr std::array<std::string_view, 3> NAMES{"APP", "SESSION", "USER"};

  constexpr RepositoryScope(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::internal::core::repository

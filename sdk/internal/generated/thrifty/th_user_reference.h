// A light reference to a user, as user searches and mention candidates return it.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THUserReference : Record<THUserReference> {
  std::optional<std::string> id;
  std::optional<std::string> displayName;
  std::optional<std::string> avatarUrl;

  static constexpr auto fields() {
    return std::tuple{field<1, &THUserReference::id>("id"),
                      field<2, &THUserReference::displayName>("displayName"),
                      field<3, &THUserReference::avatarUrl>("avatarUrl")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

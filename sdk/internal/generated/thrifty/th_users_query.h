// The search of users by display name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds an optional limit and name, which WireCodec writes, reads, compares and hashes through the
// field table; an absent one is left out of the written record.
struct THUsersQuery : Record<THUsersQuery> {
  std::optional<int32_t> limit;
  std::optional<std::string> name;

  static constexpr auto fields() {
    return std::tuple{field<1, &THUsersQuery::limit>("limit"),
                      field<2, &THUsersQuery::name>("name")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// A search for tags used in a feed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Combines a feed id, a name and a limit, each optional, so a search can leave any of them out.
struct THTagsQuery : Record<THTagsQuery> {
  // A limit of 0 is a set value and differs from no limit being given.
  std::optional<int32_t> limit;
  std::optional<std::string> name;
  std::optional<std::string> feedId;

  static constexpr auto fields() {
    return std::tuple{field<1, &THTagsQuery::limit>("limit"),
                      field<2, &THTagsQuery::name>("name"),
                      field<3, &THTagsQuery::feedId>("feedId")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// Which page of posts of a feed, or of comments of a post, to return.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds the page limit and the filters of a feed or comment request as a CRTP record: the base
// receives the type itself, and fields() supplies each member's id, name and address. Each member
// is an optional, so a filter left out stays distinct from one set to 0, false or an empty list.
struct THActivitiesQuery : Record<THActivitiesQuery> {
  std::optional<int32_t> limit;
  std::optional<std::string> beforeId;
  std::optional<std::string> afterId;
  std::optional<std::string> userId;
  std::optional<bool> friendsFeed;
  std::optional<std::vector<std::string>> tags;

  static constexpr auto fields() {
    return std::tuple{field<1, &THActivitiesQuery::limit>("limit"),
                      field<2, &THActivitiesQuery::beforeId>("beforeId"),
                      field<3, &THActivitiesQuery::afterId>("afterId"),
                      field<4, &THActivitiesQuery::userId>("userId"),
                      field<5, &THActivitiesQuery::friendsFeed>("friendsFeed"),
                      field<6, &THActivitiesQuery::tags>("tags")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

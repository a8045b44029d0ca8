// One notification of the inbox.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_post_author.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Carries one inbox entry as optional values, with fields() giving Record the id, member and name
// of each. The origin is a complete THPostAuthor held by value, so copying a notification copies
// its author data too.
struct THNotification : Record<THNotification> {
  std::optional<std::string> id;
  // The largest int32_t is 2147483647, which is too small for a present-day Unix time in
  // milliseconds.
  std::optional<int32_t> createdAt;
  std::optional<int32_t> type;
  // Has three states: unset, false and true. A plain test of the optional only tells whether a
  // value is present.
  std::optional<bool> isRead;
  std::optional<int32_t> actionType;
  // An unset map and an empty map are different states, and iteration order is unspecified.
  std::optional<std::unordered_map<std::string, std::string>> actionsArgs;
  std::optional<std::string> text;
  std::optional<std::string> title;
  std::optional<THPostAuthor> origin;
  std::optional<std::string> image;
  std::optional<std::string> video;

  static constexpr auto fields() {
    return std::tuple{field<1, &THNotification::id>("id"),
                      field<2, &THNotification::createdAt>("createdAt"),
                      field<3, &THNotification::type>("type"),
                      field<4, &THNotification::isRead>("isRead"),
                      field<5, &THNotification::actionType>("actionType"),
                      field<6, &THNotification::actionsArgs>("actionsArgs"),
                      field<7, &THNotification::text>("text"),
                      field<8, &THNotification::title>("title"),
                      field<9, &THNotification::origin>("origin"),
                      field<10, &THNotification::image>("image"),
                      field<11, &THNotification::video>("video")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

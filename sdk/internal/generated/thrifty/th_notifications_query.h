// Which notifications of the current user to list or to count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes a filter made of independent optional parts, so a condition that was left out can be
// told from one set to 0, false or an empty list.
struct THNotificationsQuery : Record<THNotificationsQuery> {
  std::optional<int32_t> limit;
  std::optional<std::string> newer;
  std::optional<std::string> older;
  // This is a list, while THNotification::type holds one number, so a single query can name
  // several types.
  std::optional<std::vector<int32_t>> type;
  // Holding false is not the same as being unset; reset the optional to drop the condition.
  std::optional<bool> isRead;
  std::optional<std::string> appId;

  static constexpr auto fields() {
    return std::tuple{field<1, &THNotificationsQuery::limit>("limit"),
                      field<2, &THNotificationsQuery::newer>("newer"),
                      field<3, &THNotificationsQuery::older>("older"),
                      field<4, &THNotificationsQuery::type>("type"),
                      field<5, &THNotificationsQuery::isRead>("isRead"),
                      field<6, &THNotificationsQuery::appId>("appId")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// A change of the read status of notifications.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Pairs a list of ids with a single isRead value, so one object carries the same status for the
// whole list.
struct THNotificationsSetStatusParams : Record<THNotificationsSetStatusParams> {
  // An empty vector still counts as a set value. Leave the optional unset when the field has to be
  // absent.
  std::optional<std::vector<std::string>> ids;
  std::optional<bool> isRead;
  std::optional<std::string> appId;

  static constexpr auto fields() {
    return std::tuple{field<1, &THNotificationsSetStatusParams::ids>("ids"),
                      field<2, &THNotificationsSetStatusParams::isRead>("isRead"),
                      field<3, &THNotificationsSetStatusParams::appId>("appId")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// A query for notification texts. Part of the API; the SDK does not use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THListNotificationsTextsQuery : Record<THListNotificationsTextsQuery> {
  std::optional<int32_t> messageType;
  std::optional<std::string> language;

  static constexpr auto fields() {
    return std::tuple{field<1, &THListNotificationsTextsQuery::messageType>("messageType"),
                      field<2, &THListNotificationsTextsQuery::language>("language")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// The result of sending notifications: how many were sent.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THNotificationsSummary : Record<THNotificationsSummary> {
  std::optional<int32_t> successCount;

  static constexpr auto fields() {
    return std::tuple{field<1, &THNotificationsSummary::successCount>("successCount")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

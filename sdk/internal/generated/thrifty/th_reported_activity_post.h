// A reported post with the state of its reports. Part of the API; the SDK does not use it.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_activity_post.h"
#include "sdk/internal/generated/thrifty/th_report_status.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Wraps a complete THActivityPost by value and adds the count and state of its reports, so the
// post type itself needs no moderation members.
struct THReportedActivityPost : Record<THReportedActivityPost> {
  std::optional<THActivityPost> activity;
  std::optional<int32_t> reportsCount;
  // OPEN has the value 0, so an unset status must be recognised with has_value() and not by
  // comparing a number with 0.
  std::optional<THReportStatus> reportStatus;
  // Like deletedAt, this is limited to 2147483647, too small for a present-day Unix time in
  // milliseconds.
  std::optional<int32_t> authorBanExpiry;
  std::optional<int32_t> deletedAt;

  static constexpr auto fields() {
    return std::tuple{field<1, &THReportedActivityPost::activity>("activity"),
                      field<2, &THReportedActivityPost::reportsCount>("reportsCount"),
                      field<3, &THReportedActivityPost::reportStatus>("reportStatus"),
                      field<4, &THReportedActivityPost::authorBanExpiry>("authorBanExpiry"),
                      field<5, &THReportedActivityPost::deletedAt>("deletedAt")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// The state of the reports on a post.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

enum class THReportStatus : int32_t {
  OPEN = 0,
  CLOSED = 1,
};

template <>
struct EnumTable<THReportStatus> {
  static constexpr std::array<EnumEntry<THReportStatus>, 2> constants{{
      {THReportStatus::OPEN, "OPEN"},
      {THReportStatus::CLOSED, "CLOSED"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty

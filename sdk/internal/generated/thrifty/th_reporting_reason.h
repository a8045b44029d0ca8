// Why a post is reported.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Gives each reason a fixed int32_t value, and the EnumTable specialisation pairs that value with
// its name.
enum class THReportingReason : int32_t {
  SPAM = 0,
  INAPPROPRIATE_CONTENT = 1,
};

template <>
struct EnumTable<THReportingReason> {
  // The size 2 is written by hand. A third reason needs a new entry and a size of 3, since extra
  // initialisers do not compile.
  static constexpr std::array<EnumEntry<THReportingReason>, 2> constants{{
      {THReportingReason::SPAM, "SPAM"},
      {THReportingReason::INAPPROPRIATE_CONTENT, "INAPPROPRIATE_CONTENT"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty

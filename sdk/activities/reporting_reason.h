// Why the user reports a post.
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::activities {

// Gives the report reasons names and ordinals, converting implicitly to and from the plain Value
// enum.
class ReportingReason : public internal::core::util::NamedEnum<ReportingReason> {
 public:
  // Keep the same order as NAMES, where SPAM is at 0 and INAPPROPRIATE_CONTENT at 1; a new reason
  // needs an entry in both and a larger array.
  enum Value : int32_t { SPAM, INAPPROPRIATE_CONTENT };
  static constexpr std::array<std::string_view, 2> NAMES{"SPAM", "INAPPROPRIATE_CONTENT"};

  constexpr ReportingReason(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::activities

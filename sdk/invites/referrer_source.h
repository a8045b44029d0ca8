// Where a referrer of an app open came from; each maps to one wire source of the app-open request.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::invites {

class ReferrerSource : public internal::core::util::NamedEnum<ReferrerSource> {
 public:
  enum Value : int32_t { DEEP_LINK, GOOGLE_PLAY, FACEBOOK };
  static constexpr std::array<std::string_view, 3> NAMES{"DEEP_LINK", "GOOGLE_PLAY", "FACEBOOK"};

  constexpr ReferrerSource(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

// The parameters of the referrers of one app open, by source (parameter keys are ReferrerParameters).
using ReferrersBySource = std::map<ReferrerSource, std::unordered_map<std::string, std::string>>;

}  // namespace tellovant::sdk::invites

// The parameters of a matched invite link as a plain text map, for hosts that want them without the
// typed views of LinkParams. A value like any map: not synchronised.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

namespace tellovant::sdk::invites {

class CustomReferralData : public std::unordered_map<std::string, std::string> {
 public:
  CustomReferralData() = default;
  // A copy of `values`.
  explicit CustomReferralData(std::unordered_map<std::string, std::string> values)
      : std::unordered_map<std::string, std::string>(std::move(values)) {}
};

}  // namespace tellovant::sdk::invites

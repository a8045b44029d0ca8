// The data of the invite link an app open was matched to.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes a matched link: who referred the user, the token and provider, and the data attached
// to it. The data sits in three separate maps, so equal keys in different maps do not overwrite
// each other.
struct THTokenInfo : Record<THTokenInfo> {
  std::optional<std::string> referrerUserId;
  std::optional<std::string> token;
  std::optional<std::string> provider;
  // Independent of guaranteedMatch; either flag can be unset, false or true whatever the other
  // holds.
  std::optional<bool> firstMatch;
  // An empty map means a value is present without entries, while an unset optional means the map
  // is absent.
  std::optional<std::unordered_map<std::string, std::string>> linkParams;
  std::optional<std::unordered_map<std::string, std::string>> internalData;
  std::optional<bool> guaranteedMatch;
  // Setting linkParams does not change this map, and nothing here keeps the two alike.
  std::optional<std::unordered_map<std::string, std::string>> originalData;

  static constexpr auto fields() {
    return std::tuple{field<1, &THTokenInfo::referrerUserId>("referrerUserId"),
                      field<2, &THTokenInfo::token>("token"),
                      field<3, &THTokenInfo::provider>("provider"),
                      field<4, &THTokenInfo::firstMatch>("firstMatch"),
                      field<5, &THTokenInfo::linkParams>("linkParams"),
                      field<6, &THTokenInfo::internalData>("internalData"),
                      field<7, &THTokenInfo::guaranteedMatch>("guaranteedMatch"),
                      field<8, &THTokenInfo::originalData>("originalData")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

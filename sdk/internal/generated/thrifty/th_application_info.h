// The application's name, icon and server-side settings.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds the application's name, icon address and a map of settings, each optional by itself.
struct THApplicationInfo : Record<THApplicationInfo> {
  std::optional<std::string> name;
  std::optional<std::string> iconUrl;
  // Values are texts, so a number or flag has to be parsed by the reader, who must also handle an
  // absent map and a missing key.
  std::optional<std::unordered_map<std::string, std::string>> properties;

  static constexpr auto fields() {
    return std::tuple{field<1, &THApplicationInfo::name>("name"),
                      field<2, &THApplicationInfo::iconUrl>("iconUrl"),
                      field<3, &THApplicationInfo::properties>("properties")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

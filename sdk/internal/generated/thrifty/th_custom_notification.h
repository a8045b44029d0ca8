// A notification the current user sends to other users.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Bundles the recipients, the direct text, title and media, a template name with its data, and an
// action with its data into one record. Nothing here ties these groups together, so a notification
// with both text and template, or with neither, is still a valid object.
struct THCustomNotification : Record<THCustomNotification> {
  // An absent list and a present but empty list are different states of this member.
  std::optional<std::vector<std::string>> userIds;
  // A plain number and not an enum, so the type accepts any int32_t and no EnumTable here names
  // its values.
  std::optional<int32_t> action;
  std::optional<std::unordered_map<std::string, std::string>> actionData;
  std::optional<std::string> text;
  std::optional<std::string> title;
  std::optional<std::string> image;
  std::optional<std::string> video;
  std::optional<std::string> templateName;
  std::optional<std::unordered_map<std::string, std::string>> templateData;

  static constexpr auto fields() {
    return std::tuple{field<1, &THCustomNotification::userIds>("userIds"),
                      field<2, &THCustomNotification::action>("action"),
                      field<3, &THCustomNotification::actionData>("actionData"),
                      field<4, &THCustomNotification::text>("text"),
                      field<5, &THCustomNotification::title>("title"),
                      field<6, &THCustomNotification::image>("image"),
                      field<7, &THCustomNotification::video>("video"),
                      field<8, &THCustomNotification::templateName>("templateName"),
                      field<9, &THCustomNotification::templateData>("templateData")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

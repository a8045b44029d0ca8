// How an invite channel's app is launched and which kinds of content it accepts.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_available_field.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Collects what is needed to launch a channel's app and the kinds of content it takes, nested in
// THInviteProvider as properties. The platform is not stated here but in the provider's os, so the
// two are read together.
struct THInviteProperties : Record<THInviteProperties> {
  std::optional<std::string> action;
  // A vector keeps its order and may hold the same kind twice, so search it for a kind and do not
  // rely on its size.
  std::optional<std::vector<THAvailableField>> availableFields;
  std::optional<std::string> contentType;
  std::optional<std::string> className;
  std::optional<std::string> data;
  std::optional<std::string> packageName;
  std::optional<std::string> uti;
  std::optional<std::string> urlScheme;
  std::optional<std::string> imageExtension;
  std::optional<std::unordered_map<std::string, std::string>> annotations;

  // Ids 1 to 10 follow the declaration order without a gap. A new member needs an id of its own,
  // since reusing one would make data written for the old field land in the new one.
  static constexpr auto fields() {
    return std::tuple{field<1, &THInviteProperties::action>("action"),
                      field<2, &THInviteProperties::availableFields>("availableFields"),
                      field<3, &THInviteProperties::contentType>("contentType"),
                      field<4, &THInviteProperties::className>("className"),
                      field<5, &THInviteProperties::data>("data"),
                      field<6, &THInviteProperties::packageName>("packageName"),
                      field<7, &THInviteProperties::uti>("uti"),
                      field<8, &THInviteProperties::urlScheme>("urlScheme"),
                      field<9, &THInviteProperties::imageExtension>("imageExtension"),
                      field<10, &THInviteProperties::annotations>("annotations")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// One invite channel as configured on the server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"
#include "sdk/internal/generated/thrifty/th_invite_content.h"
#include "sdk/internal/generated/thrifty/th_invite_properties.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes one channel: its names and icon, its place in the display, what it supports, how it is
// launched and its own content. THInviteProviders holds a list of these beside a default content.
// The nested records are optional and so are their members, so reading properties' packageName
// takes two presence tests.
struct THInviteProvider : Record<THInviteProvider> {
  std::optional<std::unordered_map<std::string, std::string>> name;
  std::optional<std::string> providerId;
  std::optional<THDeviceOs> os;
  // The record does not sort anything itself. When sorting by this member, note that an empty
  // std::optional compares less than any value, so channels without an order would come first.
  std::optional<int32_t> displayOrder;
  std::optional<std::string> iconUrl;
  std::optional<bool> enabled;
  // The support flags stand beside availableFields in properties, and nothing here keeps the two
  // in step.
  std::optional<bool> supportsInviteText;
  std::optional<bool> supportsInviteImageUrl;
  std::optional<bool> supportsInviteSubject;
  std::optional<THInviteProperties> properties;
  std::optional<THInviteContent> inviteContent;
  // This flag and the next have ids 12 and 13, after the nested records, and so stand apart from
  // the other support flags.
  std::optional<bool> supportsGif;
  std::optional<bool> supportsVideo;

  static constexpr auto fields() {
    return std::tuple{field<1, &THInviteProvider::name>("name"),
                      field<2, &THInviteProvider::providerId>("providerId"),
                      field<3, &THInviteProvider::os>("os"),
                      field<4, &THInviteProvider::displayOrder>("displayOrder"),
                      field<5, &THInviteProvider::iconUrl>("iconUrl"),
                      field<6, &THInviteProvider::enabled>("enabled"),
                      field<7, &THInviteProvider::supportsInviteText>("supportsInviteText"),
                      field<8, &THInviteProvider::supportsInviteImageUrl>("supportsInviteImageUrl"),
                      field<9, &THInviteProvider::supportsInviteSubject>("supportsInviteSubject"),
                      field<10, &THInviteProvider::properties>("properties"),
                      field<11, &THInviteProvider::inviteContent>("inviteContent"),
                      field<12, &THInviteProvider::supportsGif>("supportsGif"),
                      field<13, &THInviteProvider::supportsVideo>("supportsVideo")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

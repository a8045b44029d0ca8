// Another user's public profile, with the installation details of a referred user.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"
#include "sdk/internal/generated/thrifty/th_identity.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes a user as others see it, together with installation details, and is nested in
// THSuggestedFriend. It has no password or private property maps, unlike THPrivateUser.
struct THPublicUser : Record<THPublicUser> {
  std::optional<std::string> id;
  std::optional<std::string> displayName;
  std::optional<std::string> avatarUrl;
  std::optional<std::vector<THIdentity>> identities;
  // Separate from internalPublicProperties, so the same key may appear in both maps.
  std::optional<std::unordered_map<std::string, std::string>> publicProperties;
  std::optional<std::unordered_map<std::string, std::string>> internalPublicProperties;
  std::optional<std::string> installDate;
  std::optional<std::string> installProvider;
  // The platform can appear here as an enum and in installPlatformStr as text. They are two fields
  // with ids 9 and 12, and nothing in this struct keeps them equal.
  std::optional<THDeviceOs> installPlatform;
  // Unset and false differ here and in installSuspicious. Writing if (user.reinstall) asks only
  // whether a value is present, so a held false would pass the test.
  std::optional<bool> reinstall;
  std::optional<bool> installSuspicious;
  std::optional<std::string> installPlatformStr;

  // Installation ids are not shared with THPrivateUser: installDate is 7 here and 10 there.
  static constexpr auto fields() {
    return std::tuple{field<1, &THPublicUser::id>("id"),
                      field<2, &THPublicUser::displayName>("displayName"),
                      field<3, &THPublicUser::avatarUrl>("avatarUrl"),
                      field<4, &THPublicUser::identities>("identities"),
                      field<5, &THPublicUser::publicProperties>("publicProperties"),
                      field<6, &THPublicUser::internalPublicProperties>("internalPublicProperties"),
                      field<7, &THPublicUser::installDate>("installDate"),
                      field<8, &THPublicUser::installProvider>("installProvider"),
                      field<9, &THPublicUser::installPlatform>("installPlatform"),
                      field<10, &THPublicUser::reinstall>("reinstall"),
                      field<11, &THPublicUser::installSuspicious>("installSuspicious"),
                      field<12, &THPublicUser::installPlatformStr>("installPlatformStr")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

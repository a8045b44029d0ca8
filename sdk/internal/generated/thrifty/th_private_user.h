// The current user's own profile, as authentication and user updates return it and as an update
// sends it. The password is secret.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_identity.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Groups a user's identity, profile and installation data, and is nested in THSdkAuthResponse as
// the user. Because the members are optional, an object can carry just the values that are meant
// to be present.
struct THPrivateUser : Record<THPrivateUser> {
  std::optional<std::string> id;
  // The member is an ordinary string, so code that reads it directly gets the text itself. The
  // secret mark belongs to its entry in fields().
  std::optional<std::string> password;
  std::optional<std::string> displayName;
  std::optional<std::string> avatarUrl;
  // The four property maps are independent, so the same key can stand in more than one of them
  // with different values.
  std::optional<std::unordered_map<std::string, std::string>> publicProperties;
  std::optional<std::unordered_map<std::string, std::string>> privateProperties;
  std::optional<std::unordered_map<std::string, std::string>> internalPublicProperties;
  std::optional<std::vector<THIdentity>> identities;
  std::optional<std::unordered_map<std::string, std::string>> internalPrivateProperties;
  // Kept as text, so comparing two dates with the string operators compares characters and not
  // times.
  std::optional<std::string> installDate;
  std::optional<std::string> installProvider;

  // The numbering differs from THPublicUser: displayName is 3 here and 2 there, and identities is
  // 8 here and 4 there. Keep the kSecret argument on the password when this list is edited.
  static constexpr auto fields() {
    return std::tuple{field<1, &THPrivateUser::id>("id"),
                      field<2, &THPrivateUser::password>("password", kSecret),
                      field<3, &THPrivateUser::displayName>("displayName"),
                      field<4, &THPrivateUser::avatarUrl>("avatarUrl"),
                      field<5, &THPrivateUser::publicProperties>("publicProperties"),
                      field<6, &THPrivateUser::privateProperties>("privateProperties"),
                      field<7, &THPrivateUser::internalPublicProperties>("internalPublicProperties"),
                      field<8, &THPrivateUser::identities>("identities"),
                      field<9, &THPrivateUser::internalPrivateProperties>("internalPrivateProperties"),
                      field<10, &THPrivateUser::installDate>("installDate"),
                      field<11, &THPrivateUser::installProvider>("installProvider")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

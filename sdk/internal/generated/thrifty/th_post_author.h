// The author of a post, and each user who likes a post.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_identity.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes a user in a short form that THNotification nests as its origin. It shares several
// members with THPublicUser but is a separate type with its own numbering.
struct THPostAuthor : Record<THPostAuthor> {
  std::optional<std::string> id;
  std::optional<std::string> displayName;
  std::optional<std::string> avatarUrl;
  // The identities are held by value, and an unset list differs from an empty one.
  std::optional<std::vector<THIdentity>> identities;
  std::optional<bool> verified;
  std::optional<bool> isApp;
  std::optional<std::unordered_map<std::string, std::string>> publicProperties;

  // Ids here do not match those of THPublicUser: publicProperties is 7 here and 5 there, so
  // entries cannot be copied from one list to the other unchanged.
  static constexpr auto fields() {
    return std::tuple{field<1, &THPostAuthor::id>("id"),
                      field<2, &THPostAuthor::displayName>("displayName"),
                      field<3, &THPostAuthor::avatarUrl>("avatarUrl"),
                      field<4, &THPostAuthor::identities>("identities"),
                      field<5, &THPostAuthor::verified>("verified"),
                      field<6, &THPostAuthor::isApp>("isApp"),
                      field<7, &THPostAuthor::publicProperties>("publicProperties")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

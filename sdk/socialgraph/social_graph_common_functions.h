// Checks shared by the friends operations and the feed queries. Stateless and thread-safe.
#pragma once

#include <optional>
#include <string>

namespace tellovant::sdk::socialgraph {

class SocialGraphCommonFunctions {
 public:
  SocialGraphCommonFunctions() = delete;

  // Accepts a user id made of ASCII digits only. Raises IllegalArgumentException "User id can not be
  // null or empty" for an absent or empty id, or one of only blanks and control characters, and "User id
  // should contain only numbers" for any other character anywhere in it (the id is not trimmed).
  static void validateUserId(const std::optional<std::string>& userId);
};

}  // namespace tellovant::sdk::socialgraph

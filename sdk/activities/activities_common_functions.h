// The rules of feed names. The host names a feed by its public name, the server by its feed id: the
// global feed "g-global" is the same in both, any other feed's id is "s-" followed by its name.
// Stateless and thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::activities {

class ActivitiesCommonFunctions {
 public:
  ActivitiesCommonFunctions() = delete;

  // The characters a custom feed's name may hold; compiled once, on first use.
  static constexpr std::string_view VALID_FEED = "^[a-zA-Z0-9_.-]*$";
  static constexpr size_t MAX_FEED_NAME_LENGTH = 64;

  // The server feed id of the public feed name: "g-global" (exactly) unchanged, any other name with "s-"
  // in front. Raises IllegalArgumentException "Feed name can not be null" for an absent or empty name,
  // "Feed name length can not be more than 64" for a name longer than 64 UTF-16 code units, and "Feed
  // name should contain only letters, numbers, dots(.), dashes(-) and underscores(_)." for one that does
  // not match VALID_FEED, in that order.
  static std::string validateFeedName(const std::optional<std::string>& feedName);
};

}  // namespace tellovant::sdk::activities

/*
 * Checks a host's feed name and turns it into the server's feed id, for example "team.42" into
 * "s-team.42".
 */
#include "sdk/activities/activities_common_functions.h"

#include <regex>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/activities_thrifty_converter.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::activities {

namespace {

using internal::core::util::Check;
using internal::core::util::Unicode;

const std::regex& validFeed() {
  // Never deleted, so calls made while the program exits still find it.
  static const auto& pattern =
      *new std::regex(ActivitiesCommonFunctions::VALID_FEED.begin(), ActivitiesCommonFunctions::VALID_FEED.end());
  return pattern;
}

}  // namespace

std::string ActivitiesCommonFunctions::validateFeedName(const std::optional<std::string>& feedName) {
  // Compared first, so the global feed never gets the prefix.
  if (feedName == ActivitiesQuery::GLOBAL_FEED) return *feedName;
  // Needed because the pattern's * would accept an empty name.
  Check::Argument::is(Check::notNullOrEmpty(feedName), "Feed name can not be null");
  // Bounds the text the regex has to match.
  Check::Argument::is(Unicode::utf16Length(*feedName) <= MAX_FEED_NAME_LENGTH,
                      "Feed name length can not be more than 64");
  Check::Argument::is(std::regex_match(*feedName, validFeed()),
                      "Feed name should contain only letters, numbers, dots(.), dashes(-) and underscores(_).");
  return std::string(ActivitiesThriftyConverter::CUSTOM_FEED_PREFIX) + *feedName;
}

}  // namespace tellovant::sdk::activities

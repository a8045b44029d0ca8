// Texts that depend on a count or a search term, in a Localization's current language: the comment and
// like words after a count (with the three plural forms of Russian and Ukrainian) and the no-results
// sentence. Stateless; as thread-safe as the Localization's provider and the tables' texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/sharedl10n/localization.h"

namespace tellovant::sdk::sharedl10n {

class LocalizationAdapter {
 public:
  LocalizationAdapter() = delete;

  // The comment word that follows `count` ("comment" for 1, "comments" otherwise, in English). Raises
  // as Localization::forLanguage does for a code it does not know.
  static std::string comments(const Localization& localization, int32_t count);
  // The like word that follows `count`, chosen as for comments.
  static std::string likes(const Localization& localization, int32_t count);
  // The no-results sentence with every "**[SEARCH_TERM]**" replaced by `searchTerm`, as it is; text the
  // replacement inserts is not searched again.
  static std::string noResults(const Localization& localization, std::string_view searchTerm);
};

}  // namespace tellovant::sdk::sharedl10n

#include "sdk/sharedl10n/localization_adapter.h"

#include <algorithm>
#include <array>

#include "sdk/language_codes.h"

namespace tellovant::sdk::sharedl10n {

namespace {

constexpr std::string_view SEARCH_TERM_TOKEN = "**[SEARCH_TERM]**";

// The languages whose words take three plural forms.
constexpr std::array<std::string_view, 2> LANGUAGES_WITH_CASES{LanguageCodes::UKRAINIAN, LanguageCodes::RUSSIAN};

// The forms of one word: after one, after other counts, and the third form of the three-form rule.
struct Cases {
  const std::string& single;
  const std::string& multiple;
  const std::string& multiple2;
};

bool supportsCases(std::string_view code) {
  return std::find(LANGUAGES_WITH_CASES.begin(), LANGUAGES_WITH_CASES.end(), code) != LANGUAGES_WITH_CASES.end();
}

// Picks the form for `count`. With three forms: a tens digit of 1 or a last digit of 0 or 5 to 9 takes
// multiple2, a last digit of 1 single, and 2 to 4 multiple. Division truncates toward zero, so a
// negative count's last digit is negative and takes multiple. With two forms only 1 takes single.
const std::string& cases(const Cases& words, int32_t count, bool threeForms) {
  if (!threeForms) return count == 1 ? words.single : words.multiple;
  if ((count / 10) % 10 == 1) return words.multiple2;
  const int32_t lastDigit = count % 10;
  if (lastDigit >= 5 || lastDigit == 0) return words.multiple2;
  if (lastDigit == 1) return words.single;
  return words.multiple;
}

}  // namespace

std::string LocalizationAdapter::comments(const Localization& localization, int32_t count) {
  const LanguageStrings& strings = localization.strings();
  return cases({strings.ViewCommentLink, strings.ViewCommentsLink, strings.ViewComments2Link}, count,
               supportsCases(localization.getCurrentLanguageCode()));
}

std::string LocalizationAdapter::likes(const Localization& localization, int32_t count) {
  const LanguageStrings& strings = localization.strings();
  return cases({strings.ViewLikeLink, strings.ViewLikesLink, strings.ViewLikes2Link}, count,
               supportsCases(localization.getCurrentLanguageCode()));
}

std::string LocalizationAdapter::noResults(const Localization& localization, std::string_view searchTerm) {
  const std::string& text = localization.strings().ActivityNoSearchResultsPlaceholderTitle;
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(SEARCH_TERM_TOKEN); at != std::string::npos; at = text.find(SEARCH_TERM_TOKEN, from)) {
    result.append(text, from, at - from).append(searchTerm);
    from = at + SEARCH_TERM_TOKEN.size();
  }
  return result.append(text, from);
}

}  // namespace tellovant::sdk::sharedl10n

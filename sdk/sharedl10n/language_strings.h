// The texts that the sibling UI library shows (buttons, alerts, pull-to-refresh, relative timestamps,
// feed, comment, like and report texts), one record per language. LanguageTexts is a language's constant
// table, written as data; LanguageStrings is the writable copy that Localization hands out. Neither is
// synchronised: a LanguageStrings shared between threads must not be changed while others read it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tellovant::sdk::sharedl10n {

// The 41 named texts, in their fixed order. Text is `const char*` in a constant table (null: the language
// sets no text there) and std::string in a LanguageStrings.
//   Timestamp{Seconds,Minutes,Hours,Days,Weeks}: printf formats with one "%1.0f" for the count.
//   ActivityNoSearchResultsPlaceholderTitle: holds the token "**[SEARCH_TERM]**" where the term goes.
//   View{Comment,Like}Link, View{Comments,Likes}Link, View{Comments2,Likes2}Link: the word after a count
//   of one, of other counts, and of the third plural form of languages that have one.
template <typename Text>
struct LanguageTextFields {
  Text OkButton{};
  Text CancelButton{};
  Text ConnectionLostTitle{};
  Text ConnectionLostMessage{};
  Text PullDownToRefresh{};
  Text PullUpToLoadMore{};
  Text ReleaseToRefresh{};
  Text ReleaseToLoadMore{};
  Text ErrorAlertMessageTitle{};
  Text ErrorAlertMessage{};
  Text InviteFriends{};
  Text TimestampJustNow{};
  Text TimestampSeconds{};
  Text TimestampMinutes{};
  Text TimestampHours{};
  Text TimestampDays{};
  Text TimestampWeeks{};
  Text TimestampYesterday{};
  Text ActivityTitle{};
  Text ActivityPostPlaceholder{};
  Text ActivityAllNoActivitiesPlaceholderTitle{};
  Text ActivityNoSearchResultsPlaceholderTitle{};
  Text ActivityAllNoActivitiesPlaceholderMessage{};
  Text ViewCommentsLink{};
  Text ViewComments2Link{};
  Text ViewCommentLink{};
  Text CommentsTitle{};
  Text CommentsPostPlaceholder{};
  Text CommentsMoreCommentsButton{};
  Text ViewLikesLink{};
  Text ViewLikes2Link{};
  Text ViewLikeLink{};
  Text ReportAsSpam{};
  Text ReportAsInappropriate{};
  Text ReportNotificationTitle{};
  Text ReportNotificationText{};
  Text DeleteActivity{};
  Text DeleteComment{};
  Text ActivityNotFound{};
  Text ErrorYoureBanned{};
  Text NotificationsChannelName{};
};

// A language's texts as constant data, written with designated initialisers in field order.
using LanguageTexts = LanguageTextFields<const char*>;

// A language's texts as the consumer reads and changes them: public fields, each a copy of its text.
class LanguageStrings : public LanguageTextFields<std::string> {
 public:
  // One named text, reachable in both forms; for code that goes over every text.
  struct Field {
    std::string_view name;
    std::string LanguageTextFields<std::string>::*text;
    const char* LanguageTexts::*constant;
  };
  static constexpr size_t FIELD_COUNT = 41;

  // Every text empty.
  LanguageStrings() = default;
  // The table's texts; a text the table does not set stays empty.
  explicit LanguageStrings(const LanguageTexts& table);

  // The 41 fields in their order.
  static const std::array<Field, FIELD_COUNT>& fields();
};

}  // namespace tellovant::sdk::sharedl10n

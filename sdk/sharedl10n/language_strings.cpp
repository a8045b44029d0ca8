/*
 * Ties each text's name to its member in the constant table and its member in the writable copy.
 * The constructor walks this list to copy a table, so the list decides which texts are carried
 * over. The size check compares the record with FIELD_COUNT and stops the build when a field is
 * added to the record alone.
 */
#include "sdk/sharedl10n/language_strings.h"

namespace tellovant::sdk::sharedl10n {

namespace {
using Strings = LanguageTextFields<std::string>;
}  // namespace

// Names each field once, so that its name and both of its members can not drift apart.
#define TV_LANGUAGE_FIELD(name) LanguageStrings::Field{#name, &Strings::name, &LanguageTexts::name}

// The list is a compile-time constant with static storage, so the reference stays valid for the
// whole process.
const std::array<LanguageStrings::Field, LanguageStrings::FIELD_COUNT>& LanguageStrings::fields() {
  // Keep the list as long as FIELD_COUNT: std::array accepts fewer initialisers and would fill the
  // rest with null member pointers, which the constructor then follows.
  static constexpr std::array<Field, FIELD_COUNT> all{
      TV_LANGUAGE_FIELD(OkButton),
      TV_LANGUAGE_FIELD(CancelButton),
      TV_LANGUAGE_FIELD(ConnectionLostTitle),
      TV_LANGUAGE_FIELD(ConnectionLostMessage),
      TV_LANGUAGE_FIELD(PullDownToRefresh),
      TV_LANGUAGE_FIELD(PullUpToLoadMore),
      TV_LANGUAGE_FIELD(ReleaseToRefresh),
      TV_LANGUAGE_FIELD(ReleaseToLoadMore),
      TV_LANGUAGE_FIELD(ErrorAlertMessageTitle),
      TV_LANGUAGE_FIELD(ErrorAlertMessage),
      TV_LANGUAGE_FIELD(InviteFriends),
      TV_LANGUAGE_FIELD(TimestampJustNow),
      TV_LANGUAGE_FIELD(TimestampSeconds),
      TV_LANGUAGE_FIELD(TimestampMinutes),
      TV_LANGUAGE_FIELD(TimestampHours),
      TV_LANGUAGE_FIELD(TimestampDays),
      TV_LANGUAGE_FIELD(TimestampWeeks),
      TV_LANGUAGE_FIELD(TimestampYesterday),
      TV_LANGUAGE_FIELD(ActivityTitle),
      TV_LANGUAGE_FIELD(ActivityPostPlaceholder),
      TV_LANGUAGE_FIELD(ActivityAllNoActivitiesPlaceholderTitle),
      TV_LANGUAGE_FIELD(ActivityNoSearchResultsPlaceholderTitle),
      TV_LANGUAGE_FIELD(ActivityAllNoActivitiesPlaceholderMessage),
      TV_LANGUAGE_FIELD(ViewCommentsLink),
      TV_LANGUAGE_FIELD(ViewComments2Link),
      TV_LANGUAGE_FIELD(ViewCommentLink),
      TV_LANGUAGE_FIELD(CommentsTitle),
      TV_LANGUAGE_FIELD(CommentsPostPlaceholder),
      TV_LANGUAGE_FIELD(CommentsMoreCommentsButton),
      TV_LANGUAGE_FIELD(ViewLikesLink),
      TV_LANGUAGE_FIELD(ViewLikes2Link),
      TV_LANGUAGE_FIELD(ViewLikeLink),
      TV_LANGUAGE_FIELD(ReportAsSpam),
      TV_LANGUAGE_FIELD(ReportAsInappropriate),
      TV_LANGUAGE_FIELD(ReportNotificationTitle),
      TV_LANGUAGE_FIELD(ReportNotificationText),
      TV_LANGUAGE_FIELD(DeleteActivity),
      TV_LANGUAGE_FIELD(DeleteComment),
      TV_LANGUAGE_FIELD(ActivityNotFound),
      TV_LANGUAGE_FIELD(ErrorYoureBanned),
      TV_LANGUAGE_FIELD(NotificationsChannelName),
  };
  return all;
}

#undef TV_LANGUAGE_FIELD

// The record has exactly the fields listed above: one Text per field, nothing else.
static_assert(sizeof(LanguageTexts) == LanguageStrings::FIELD_COUNT * sizeof(const char*));

LanguageStrings::LanguageStrings(const LanguageTexts& table) {
  for (const Field& field : fields()) {
    // Both member pointers come from one entry, so "Aceptar" in the Spanish table's OkButton lands
    // in this object's OkButton. A null must be skipped, since a std::string can't be assigned
    // from a null pointer; the text then keeps its empty default.
    if (const char* text = table.*field.constant) this->*field.text = text;
  }
}

}  // namespace tellovant::sdk::sharedl10n

/*
 * Checks the translated texts of the SDK against fixed tables and against rules that hold across
 * languages. Each test fetches a language with Localization::forLanguage and reads its texts
 * either by named member or by walking LanguageStrings::fields(), whose entries pair a name with a
 * pointer to member. English is pinned text by text and then serves as the reference for the
 * placeholders in the other languages. The loops over supportedCodes() apply the general rules,
 * while exceptions are written out by language and field, so changing a translation may mean
 * changing a table here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/language_codes.h"
#include "sdk/sharedl10n/language_strings.h"
#include "sdk/sharedl10n/localization.h"

namespace tellovant::sdk::sharedl10n {
namespace {

// The codes come from LanguageCodes::all(), so a language added there is picked up by the loops
// below without editing the tests.
std::vector<std::string> supportedCodes() {
  std::vector<std::string> codes;
  for (const auto& [code, name] : LanguageCodes::all()) codes.push_back(code);
  return codes;
}

// The printf conversions and search-term tokens of a text, in order.
std::vector<std::string> placeholdersOf(std::string_view text) {
  // Matched before '%' and as a whole, so a text with a damaged token yields no entry for it and
  // differs from the English list.
  constexpr std::string_view TOKEN = "**[SEARCH_TERM]**";
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i).starts_with(TOKEN)) {
      found.emplace_back(TOKEN);
      // Steps to the token's last character; the loop's own ++i then moves past it.
      i += TOKEN.size() - 1;
    } else if (text[i] == '%') {
      // Skips flags, width and precision, and takes the character it stops on as the conversion
      // letter. For "%1.0fs", `end` stops at index 4, the 'f', so "%1.0f" is stored and the unit
      // "s" is left out. A length modifier would end the scan early: "%ld" gives "%l".
      size_t end = i + 1;
      while (end < text.size() && std::string_view("-+ #0123456789.").find(text[end]) != std::string_view::npos) ++end;
      // substr clamps its length, so a '%' at the very end of a text gives just "%" instead of
      // reading past the end.
      found.emplace_back(text.substr(i, end - i + 1));
      i = end;
    }
  }
  return found;
}

// `pattern` must hold exactly one conversion, and one that takes a double, because that is the
// single argument passed. Results longer than 63 bytes are cut to fit the buffer.
std::string format(const std::string& pattern, double count) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), count);
  return buffer;
}

// The table is compared by position, so inserting or moving a field in LanguageStrings::fields()
// requires the same change here, even when no text changes.
TEST(LanguageTablesTest, EnglishHasEveryTextInFieldOrder) {
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"OkButton", "OK"},
      {"CancelButton", "Cancel"},
      {"ConnectionLostTitle", "Connection Lost"},
      {"ConnectionLostMessage", "Uh oh! Looks like your internet connection is lost. Please reconnect."},
      {"PullDownToRefresh", "Pull down to refresh"},
      {"PullUpToLoadMore", "Pull up to load more"},
      {"ReleaseToRefresh", "Release to refresh"},
      {"ReleaseToLoadMore", "Release to load more"},
      {"ErrorAlertMessageTitle", "Oops!"},
      {"ErrorAlertMessage", "Something went wrong. Please try again!"},
      {"InviteFriends", "Invite friends"},
      {"TimestampJustNow", "just now"},
      {"TimestampSeconds", "%1.0fs"},
      {"TimestampMinutes", "%1.0fm"},
      {"TimestampHours", "%1.0fh"},
      {"TimestampDays", "%1.0fd"},
      {"TimestampWeeks", "%1.0fw"},
      {"TimestampYesterday", "Yesterday"},
      {"ActivityTitle", "Activity"},
      {"ActivityPostPlaceholder", "What's up?"},
      {"ActivityAllNoActivitiesPlaceholderTitle", "No activity"},
      {"ActivityNoSearchResultsPlaceholderTitle", "No results for **[SEARCH_TERM]**"},
      {"ActivityAllNoActivitiesPlaceholderMessage", "There is no activity here yet. Why don't you start something?"},
      {"ViewCommentsLink", "comments"},
      {"ViewComments2Link", "comments"},
      {"ViewCommentLink", "comment"},
      {"CommentsTitle", "Comments"},
      {"CommentsPostPlaceholder", "Leave a comment"},
      {"CommentsMoreCommentsButton", "See older comments"},
      {"ViewLikesLink", "likes"},
      {"ViewLikes2Link", "likes"},
      {"ViewLikeLink", "like"},
      {"ReportAsSpam", "Report as spam"},
      {"ReportAsInappropriate", "Report as inappropriate"},
      {"ReportNotificationTitle", "Thank you!"},
      {"ReportNotificationText", "One of our moderators will review the content as soon as possible"},
      {"DeleteActivity", "Delete activity"},
      {"DeleteComment", "Delete comment"},
      {"ActivityNotFound", "Activity is no longer available"},
      {"ErrorYoureBanned", "Your access to some features has been temporarily limited"},
      {"NotificationsChannelName", "Social"},
  };
  const LanguageStrings& en = Localization::forLanguage("en");
  const auto& fields = LanguageStrings::fields();
  // An ASSERT, not an EXPECT: the loop indexes `expected` by the size of `fields`, so a longer
  // field list would read past the end of the table.
  ASSERT_EQ(fields.size(), expected.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, expected[i].first);
    // Member access binds tighter than `.*`, so this applies the pointer fields[i].text to `en`.
    EXPECT_EQ(en.*fields[i].text, expected[i].second) << expected[i].first;
  }
  // The named members are the ones the field list reaches.
  EXPECT_EQ(en.OkButton, "OK");
  EXPECT_EQ(en.NotificationsChannelName, "Social");
  // Samples one text to tie the default strings to the English wording.
  EXPECT_EQ(Localization::DEFAULT_STRINGS().ViewCommentLink, "comment");
}

TEST(LanguageTablesTest, TimestampFormatsAndNoResultsSentences) {
  struct Given {
    std::string code;
    std::string seconds, minutes, hours, days, weeks, noResults;
  };
  // The rows are exact, including blanks, such as the trailing one in the Korean hours. Units
  // can't be copied between rows: "u" marks weeks in Danish but hours in Dutch.
  const Given given[] = {
      {"da", "%1.0fs", "%1.0fm", "%1.0ft", "%1.0fd", "%1.0fu", "Ingen resultater for **[SEARCH_TERM]**"},
      {"de", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Keine Ergebnisse für **[SEARCH_TERM]**"},
      {"es", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fsem", "No hay resultados para **[SEARCH_TERM]**"},
      {"fr", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Aucun résultat pour **[SEARCH_TERM]**"},
      {"id", "%1.0fd", "%1.0fm", "%1.0fj", "%1.0fdhr", "%1.0fmg", "Tidak ada hasil untuk **[SEARCH_TERM]**"},
      {"is", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Engar niðurstöður fyrir **[SEARCH_TERM]**"},
      {"it", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Nessun risultato per **[SEARCH_TERM]**"},
      {"ja", "%1.0f 秒", "%1.0f 分", "%1.0f 時間", "%1.0f 日", "%1.0f 週", "**[SEARCH_TERM]**の結果が得られませんでした"},
      {"ko", "%1.0f초", "%1.0f분", "%1.0f시 ", "%1.0f일", "%1.0f주", "**[SEARCH_TERM]**에 대한 검색 결과가 없음"},
      {"ms", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Tiada keputusan untuk **[SEARCH_TERM]**"},
      {"nb", "%1.0fs", "%1.0fm", "%1.0ft", "%1.0fd", "%1.0fu", "Ingen resultater for **[SEARCH_TERM]**"},
      {"nl", "%1.0fs", "%1.0fm", "%1.0fu", "%1.0fd", "%1.0fw", "Geen resultaten voor **[SEARCH_TERM]**"},
      {"pl", "%1.0fs", "%1.0fmin", "%1.0fgodz.", "%1.0fdn.", "%1.0ftydz.", "Brak wyników dla **[SEARCH_TERM]**"},
      {"pt", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fsem", "Sem resultados para **[SEARCH_TERM]**"},
      {"pt-br", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fS", "Sem resultados para **[SEARCH_TERM]**"},
      {"ru", "%1.0fс", "%1.0fм", "%1.0fч", "%1.0fд", "%1.0fн", "Нет результатов для **[SEARCH_TERM]**"},
      {"sv", "%1.0fs", "%1.0fm", "%1.0ft", "%1.0fd", "%1.0fv", "Inga resultat för **[SEARCH_TERM]**"},
      {"tl", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Walang resulta para sa **[SEARCH_TERM]**"},
      {"tr", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "**[SEARCH_TERM]** için hiçbir sonuç yok"},
      {"uk", "%1.0fс", "%1.0fхв", "%1.0fгод", "%1.0fд", "%1.0fт", "Немає результатів для **[SEARCH_TERM]**"},
      {"vi", "%1.0fs", "%1.0fm", "%1.0fh", "%1.0fd", "%1.0fw", "Không tìm thấy kết quả cho **[SEARCH_TERM]**"},
      {"zh-Hans", "%1.0f秒", "%1.0f分", "%1.0f小时", "%1.0f天", "%1.0f周", "没有关于**[SEARCH_TERM]**的结果"},
      {"zh-Hant", "%1.0f 秒", "%1.0f分", "%1.0f小時", "%1.0f天 ", "%1.0f週", "沒有關於**[SEARCH_TERM]**的結果"},
  };
  for (const Given& g : given) {
    // Adds the language code to failure messages, since the checks below are the same lines for
    // each row.
    SCOPED_TRACE(g.code);
    const LanguageStrings& strings = Localization::forLanguage(g.code);
    EXPECT_EQ(strings.TimestampSeconds, g.seconds);
    EXPECT_EQ(strings.TimestampMinutes, g.minutes);
    EXPECT_EQ(strings.TimestampHours, g.hours);
    EXPECT_EQ(strings.TimestampDays, g.days);
    EXPECT_EQ(strings.TimestampWeeks, g.weeks);
    EXPECT_EQ(strings.ActivityNoSearchResultsPlaceholderTitle, g.noResults);
  }
  // The formats print the count without decimals, keeping the blanks around the unit.
  EXPECT_EQ(format(Localization::forLanguage("ja").TimestampSeconds, 5), "5 秒");
  EXPECT_EQ(format(Localization::forLanguage("ko").TimestampHours, 3), "3시 ");
  // Shows that the count is rounded, not truncated: 2.6 becomes "3d". The width of 1 adds no
  // padding.
  EXPECT_EQ(format(Localization::forLanguage("en").TimestampDays, 2.6), "3d");
}

// The first text of each group goes with a single item, the other two are plural forms. Russian
// and Ukrainian use different words for the two plurals, while Polish repeats one word in both.
TEST(LanguageTablesTest, CommentAndLikeWordsOfPolishRussianAndUkrainian) {
  struct Given {
    std::string code;
    std::string comment, comments, comments2, like, likes, likes2;
  };
  const Given given[] = {
      {"pl", "komentarz", "komentarze", "komentarze", "lubię to", "lubią to", "lubią to"},
      {"ru", "комментарий", "комментария", "комментариев", "лайк", "лайка", "лайков"},
      {"uk", "коментар", "коментарі", "коментарів", "лайк", "лайки", "лайків"},
  };
  for (const Given& g : given) {
    SCOPED_TRACE(g.code);
    const LanguageStrings& strings = Localization::forLanguage(g.code);
    EXPECT_EQ(strings.ViewCommentLink, g.comment);
    EXPECT_EQ(strings.ViewCommentsLink, g.comments);
    EXPECT_EQ(strings.ViewComments2Link, g.comments2);
    EXPECT_EQ(strings.ViewLikeLink, g.like);
    EXPECT_EQ(strings.ViewLikesLink, g.likes);
    EXPECT_EQ(strings.ViewLikes2Link, g.likes2);
  }
}

TEST(LanguageTablesTest, EveryLanguageHasEveryTextWithTheEnglishPlaceholders) {
  const LanguageStrings& english = Localization::forLanguage("en");
  for (const std::string& code : supportedCodes()) {
    const LanguageStrings& strings = Localization::forLanguage(code);
    for (const LanguageStrings::Field& field : LanguageStrings::fields()) {
      SCOPED_TRACE(code + " " + std::string(field.name));
      const std::string& text = strings.*field.text;
      // The one language and field pair with its own expectation; `continue` skips both the
      // general non-empty check and the placeholder comparison for it.
      if (code == "zh-Hans" && field.name == "TimestampYesterday") {
        EXPECT_EQ(text, "");
        continue;
      }
      EXPECT_FALSE(text.empty());
      // Compares the conversions and tokens by spelling and order but not by where they stand, so
      // Japanese may put the search term first. Replacing "%1.0f" with "%d" would fail, which
      // matters because the count is formatted as a double.
      EXPECT_EQ(placeholdersOf(text), placeholdersOf(english.*field.text));
    }
  }
  // The check itself sees the conversions and the token.
  EXPECT_EQ(placeholdersOf("a %1.0f b %s **[SEARCH_TERM]**"),
            (std::vector<std::string>{"%1.0f", "%s", "**[SEARCH_TERM]**"}));
}

// Collects each padded text as "code field" and compares whole sets, so the test fails both when a
// new outer blank slips in and when one of the listed blanks is trimmed.
TEST(LanguageTablesTest, OnlyTheThreeKnownTextsHaveOuterBlanks) {
  std::set<std::string> padded;
  for (const std::string& code : supportedCodes()) {
    const LanguageStrings& strings = Localization::forLanguage(code);
    for (const LanguageStrings::Field& field : LanguageStrings::fields()) {
      const std::string& text = strings.*field.text;
      // The empty check has to come first, because front() and back() are undefined on an empty
      // string. Only the plain space is looked for, not tabs or other blanks.
      if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) padded.insert(code + " " + std::string(field.name));
    }
  }
  EXPECT_EQ(padded, (std::set<std::string>{"es ReleaseToLoadMore", "ko TimestampHours", "zh-Hant TimestampDays"}));
}

TEST(LanguageTablesTest, PluralWordsRepeatWhereTheLanguageHasNoSeparateForm) {
  // Polish is absent on purpose of the rule: its second plural repeats the first for both words.
  const std::set<std::string> threeForms = {"ru", "uk"};
  const std::set<std::string> oneCommentWord = {"id", "ja", "ko", "ms", "vi", "zh-Hans", "zh-Hant"};
  // Kept apart from the comment list because the two differ: Spanish and French share one word for
  // like and likes but not for comment and comments, and Indonesian is the reverse.
  const std::set<std::string> oneLikeWord = {"es", "fr", "ja", "ko", "ms", "zh-Hans", "zh-Hant"};
  for (const std::string& code : supportedCodes()) {
    SCOPED_TRACE(code);
    const LanguageStrings& s = Localization::forLanguage(code);
    // Compares two booleans, so it works both ways: a listed language must have different plurals,
    // and an unlisted one must repeat the same word.
    EXPECT_EQ(s.ViewComments2Link == s.ViewCommentsLink, !threeForms.contains(code));
    EXPECT_EQ(s.ViewLikes2Link == s.ViewLikesLink, !threeForms.contains(code));
    // Works one way only: a language missing from the set is not required to have a separate
    // singular.
    if (oneCommentWord.contains(code)) {
      EXPECT_EQ(s.ViewCommentLink, s.ViewCommentsLink);
    }
    if (oneLikeWord.contains(code)) {
      EXPECT_EQ(s.ViewLikeLink, s.ViewLikesLink);
    }
  }
  // The Indonesian singular like word is its plural with a capital first letter.
  const LanguageStrings& indonesian = Localization::forLanguage("id");
  // Stops the test before capitalised[0] is changed on an empty string.
  ASSERT_FALSE(indonesian.ViewLikesLink.empty());
  std::string capitalised = indonesian.ViewLikesLink;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF. It changes a single byte, so it suits a word starting with an ASCII letter.
  capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  // Needed beside the next check: if the plural already began with a capital, capitalising would
  // change nothing and two identical words would pass.
  EXPECT_NE(indonesian.ViewLikeLink, indonesian.ViewLikesLink);
  EXPECT_EQ(indonesian.ViewLikeLink, capitalised);
}

}  // namespace
}  // namespace tellovant::sdk::sharedl10n

/*
 * Checks which language codes have a string table, that each table is one shared object, and how
 * counts and search terms turn into text. A Localization asks its provider for the current code
 * and reaches the same tables that the static forLanguage hands out. Those tables can be edited
 * and are shared between tests, so a test that changes a text does it through a guard object that
 * puts the old text back. The adapter tests pass a Localization to static helpers and compare the
 * answers with literal words or with the table's own fields.
 */
#include "sdk/sharedl10n/localization.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/language_codes.h"
#include "sdk/sharedl10n/localization_adapter.h"

namespace tellovant::sdk::sharedl10n {
namespace {

using internal::core::exception::IllegalStateException;
using internal::core::exception::NullPointerException;

// Answers whatever code the test sets; counts how often it was asked.
class FixedLanguage : public Localization::UserLanguageCodeProvider {
 public:
  explicit FixedLanguage(std::string initial) : code(std::move(initial)) {}
  std::string getCurrentLanguageCode() override {
    ++asked;
    return code;
  }
  // Public so that a test can switch the language after a Localization has been built on this
  // provider.
  std::string code;
  int asked = 0;
};

// The provider is created here and no handle to it is returned, so the language of the result
// stays fixed. A test that switches languages or counts requests has to build the provider itself.
Localization localizationIn(const std::string& code) { return Localization(std::make_shared<FixedLanguage>(code)); }

// Changes one text of a shared table for the length of a test.
class ChangedText {
 public:
  // std::exchange stores the replacement and hands back the old text in one step, so saved_ holds
  // the original and not the new text.
  ChangedText(std::string& text, std::string replacement) : text_(text), saved_(std::exchange(text, replacement)) {}
  // Runs on leaving the scope, also when a check throws, so later tests find the table as it was.
  ~ChangedText() { text_ = saved_; }

 private:
  // A reference into the table, so the edit is seen by other users of that table; the string has
  // to outlive this object.
  std::string& text_;
  std::string saved_;
};

// Catches IllegalStateException alone. Another exception type passes through and fails the test,
// so a matching message also proves the class of the error.
template <typename Call>
std::string failureOf(Call call) {
  try {
    call();
    return "no error";
  } catch (const IllegalStateException& error) {
    return error.message().value_or("<no message>");
  }
}

TEST(LocalizationTest, MakesEachTableOnceAndKeepsItApartFromTheDefault) {
  // The checks compare addresses, not contents: the default strings are English too, yet they are
  // another object, so a change to one does not reach the other.
  LanguageStrings& english = Localization::forLanguage("en");
  EXPECT_EQ(&Localization::forLanguage("en"), &english);
  EXPECT_EQ(english.OkButton, "OK");
  EXPECT_NE(&Localization::DEFAULT_STRINGS(), &english);
  EXPECT_EQ(Localization::DEFAULT_STRINGS().CancelButton, "Cancel");
  // Brazilian and European Portuguese are separate tables.
  EXPECT_NE(&Localization::forLanguage("pt-br"), &Localization::forLanguage("pt"));
  EXPECT_EQ(Localization::forLanguage("pt-br").TimestampWeeks, "%1.0fS");
  EXPECT_EQ(Localization::forLanguage("zh-Hans").TimestampYesterday, "");
}

TEST(LocalizationTest, RefusesCodesOutsideTheSupportedOnes) {
  // Codes must match exactly. "pt-BR" and "EN" differ from supported codes only by case, "zh"
  // lacks its second part and "en-US" has one too many, and none of them falls back to a near
  // table.
  for (const std::string code : {"pt-BR", "zh", "EN", "en-US", "", "xx"}) {
    EXPECT_EQ(failureOf([&] { Localization::forLanguage(code); }), "No translation strings for " + code);
  }
  // Every operation that reads the provider's language reports it alike.
  const Localization unknown = localizationIn("pt-BR");
  const std::string message = "No translation strings for pt-BR";
  EXPECT_EQ(failureOf([&] { unknown.strings(); }), message);
  EXPECT_EQ(failureOf([&] { LocalizationAdapter::comments(unknown, 1); }), message);
  EXPECT_EQ(failureOf([&] { LocalizationAdapter::likes(unknown, 1); }), message);
  EXPECT_EQ(failureOf([&] { LocalizationAdapter::noResults(unknown, "cats"); }), message);
}

TEST(LocalizationTest, NeedsAProviderAndAsksItOnEveryCall) {
  try {
    // The null is refused by the constructor and not by the first look-up, so a Localization that
    // exists has a provider.
    Localization missing(nullptr);
    FAIL() << "no error";
  } catch (const NullPointerException& error) {
    EXPECT_EQ(error.message(), "languageProvider can't be null");
  }

  auto provider = std::make_shared<FixedLanguage>("en");
  const Localization localization(provider);
  EXPECT_EQ(localization.strings().CancelButton, "Cancel");
  // Changed after construction: both calls below must follow from "en" to "de", which they would
  // not do if the code had been remembered.
  provider->code = "de";
  EXPECT_EQ(localization.getCurrentLanguageCode(), "de");
  EXPECT_EQ(&localization.strings(), &Localization::forLanguage("de"));
  // The plural words ask once for the table and once for the rule.
  provider->asked = 0;
  LocalizationAdapter::comments(localization, 2);
  EXPECT_EQ(provider->asked, 2);
}

TEST(LocalizationTest, AChangedTextIsWhatEveryLaterRequestSees) {
  const ChangedText changed(Localization::forLanguage("de").CancelButton, "Lieber nicht");
  EXPECT_EQ(localizationIn("de").strings().CancelButton, "Lieber nicht");
  EXPECT_EQ(Localization::forLanguage("de").CancelButton, "Lieber nicht");
}

TEST(LocalizationTest, ThreadsRequestingTogetherGetTheSameTables) {
  std::vector<std::string> codes;
  // The codes are collected before a thread starts and are only read afterwards, so the threads
  // share them without a lock.
  for (const auto& [code, name] : LanguageCodes::all()) codes.push_back(code);
  std::vector<std::vector<const LanguageStrings*>> seen(4);
  std::vector<std::thread> threads;
  // Each thread appends to its own inner vector. The outer one has its four elements from the
  // start and never grows, so these references stay valid.
  for (auto& tables : seen) {
    threads.emplace_back([&codes, &tables] {
      for (const std::string& code : codes) tables.push_back(&Localization::forLanguage(code));
    });
  }
  // All threads must end before the comparison, since they are still writing to seen. The elements
  // are pointers, so equal vectors mean the same table objects in the same order.
  for (auto& thread : threads) thread.join();
  for (const auto& tables : seen) EXPECT_EQ(tables, seen.front());
}

// Plural words by count. Russian and Ukrainian take three forms; every other language only tells 1
// from the rest.
TEST(LocalizationAdapterTest, RussianAndUkrainianChooseAmongThreeForms) {
  struct Row {
    int32_t count;
    std::string ruComment, ukComment, ruLike, ukLike;
  };
  const std::string ru1 = "комментарий", ru2 = "комментария", ru5 = "комментариев";
  const std::string uk1 = "коментар", uk2 = "коментарі", uk5 = "коментарів";
  // The last digit picks the form: 21 takes the first, 22 the second, 25 the third. The last two
  // digits come before it, so 11, 12, 14, 111 and 1012 take the third form. The largest value ends
  // in 47 and goes by its 7; the smallest leaves a remainder of -8 and falls in with the other
  // negative digits.
  const Row rows[] = {
      {1, ru1, uk1, "лайк", "лайк"},
      {21, ru1, uk1, "лайк", "лайк"},
      {101, ru1, uk1, "лайк", "лайк"},
      {2, ru2, uk2, "лайка", "лайки"},
      {3, ru2, uk2, "лайка", "лайки"},
      {4, ru2, uk2, "лайка", "лайки"},
      {22, ru2, uk2, "лайка", "лайки"},
      {0, ru5, uk5, "лайков", "лайків"},
      {5, ru5, uk5, "лайков", "лайків"},
      {11, ru5, uk5, "лайков", "лайків"},
      {12, ru5, uk5, "лайков", "лайків"},
      {14, ru5, uk5, "лайков", "лайків"},
      {20, ru5, uk5, "лайков", "лайків"},
      {25, ru5, uk5, "лайков", "лайків"},
      {111, ru5, uk5, "лайков", "лайків"},
      {1012, ru5, uk5, "лайков", "лайків"},
      // A negative count's last digit is negative: -1 to -9 take the second form, -10 the third.
      {-1, ru2, uk2, "лайка", "лайки"},
      {-5, ru2, uk2, "лайка", "лайки"},
      {-10, ru5, uk5, "лайков", "лайків"},
      {-21, ru2, uk2, "лайка", "лайки"},
      {std::numeric_limits<int32_t>::max(), ru5, uk5, "лайков", "лайків"},
      {std::numeric_limits<int32_t>::min(), ru2, uk2, "лайка", "лайки"},
  };
  const Localization russian = localizationIn("ru");
  const Localization ukrainian = localizationIn("uk");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    EXPECT_EQ(LocalizationAdapter::comments(russian, row.count), row.ruComment);
    EXPECT_EQ(LocalizationAdapter::comments(ukrainian, row.count), row.ukComment);
    EXPECT_EQ(LocalizationAdapter::likes(russian, row.count), row.ruLike);
    EXPECT_EQ(LocalizationAdapter::likes(ukrainian, row.count), row.ukLike);
  }
}

TEST(LocalizationAdapterTest, OtherLanguagesUseTheSingularForOneOnly) {
  const Localization english = localizationIn("en");
  EXPECT_EQ(LocalizationAdapter::comments(english, 0), "comments");
  EXPECT_EQ(LocalizationAdapter::comments(english, 1), "comment");
  EXPECT_EQ(LocalizationAdapter::comments(english, 2), "comments");
  EXPECT_EQ(LocalizationAdapter::likes(english, 1), "like");
  // 21 tells the two rules apart: the Russian rule gives it the singular word, the English one the
  // plural.
  EXPECT_EQ(LocalizationAdapter::likes(english, 21), "likes");
  // Polish has three words but the two-form rule: 2, 5 and 21 all take the plural.
  const Localization polish = localizationIn("pl");
  for (const int32_t count : {2, 5, 21, 22}) EXPECT_EQ(LocalizationAdapter::comments(polish, count), "komentarze");
  EXPECT_EQ(LocalizationAdapter::likes(polish, 1), "lubię to");

  for (const auto& [code, name] : LanguageCodes::all()) {
    if (code == "ru" || code == "uk") continue;
    SCOPED_TRACE(code);
    const Localization localization = localizationIn(code);
    // The expected words come from the table itself, so a new translation does not break this
    // loop; only the choice between the singular and plural field is tested.
    const LanguageStrings& strings = localization.strings();
    EXPECT_EQ(LocalizationAdapter::comments(localization, 1), strings.ViewCommentLink);
    EXPECT_EQ(LocalizationAdapter::likes(localization, 1), strings.ViewLikeLink);
    // The value 1 is left out, as it is checked above. -1, 21 and 101 show that neither the size
    // without its sign nor the last digit counts.
    for (const int32_t count : {0, 2, 5, 11, 21, 101, -1, std::numeric_limits<int32_t>::min()}) {
      EXPECT_EQ(LocalizationAdapter::comments(localization, count), strings.ViewCommentsLink) << count;
      EXPECT_EQ(LocalizationAdapter::likes(localization, count), strings.ViewLikesLink) << count;
    }
  }
}

TEST(LocalizationAdapterTest, FillsTheSearchTermWhereTheLanguagePutsIt) {
  struct Row {
    std::string code, term, expected;
  };
  // The sentences put the term at the end, at the start or in the middle. The last row holds
  // characters that a format string or a regular expression replacement would interpret; they must
  // come out unchanged.
  const Row rows[] = {
      {"en", "cats", "No results for cats"},
      {"ja", "cats", "catsの結果が得られませんでした"},
      {"tr", "cats", "cats için hiçbir sonuç yok"},
      {"zh-Hans", "cats", "没有关于cats的结果"},
      {"en", "", "No results for "},
      // The term goes in as it is, even when it holds the token itself.
      {"en", "**[SEARCH_TERM]**", "No results for **[SEARCH_TERM]**"},
      {"en", "%s $1 \\", "No results for %s $1 \\"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LocalizationAdapter::noResults(localizationIn(row.code), row.term), row.expected);
  }
}

TEST(LocalizationAdapterTest, ReplacesEveryTokenInOnePassAndLeavesOtherTextAlone) {
  const Localization swedish = localizationIn("sv");
  // The localization above and this reference reach the same table, so changing the sentence
  // changes what noResults reads.
  std::string& sentence = Localization::forLanguage("sv").ActivityNoSearchResultsPlaceholderTitle;
  {
    const ChangedText twice(sentence, "**[SEARCH_TERM]**, **[SEARCH_TERM]**!");
    // The term holds the token itself. Scanning the result again would find it and replace it once
    // more, so the text must be walked once, from two tokens to two copies of the term.
    EXPECT_EQ(LocalizationAdapter::noResults(swedish, "[x]**[SEARCH_TERM]**"),
              "[x]**[SEARCH_TERM]**, [x]**[SEARCH_TERM]**!");
  }
  {
    // One asterisk on each side does not make the token, so the term is dropped and the sentence
    // comes back as it is. The block above has already restored the real sentence.
    const ChangedText none(sentence, "Inga resultat *[SEARCH_TERM]*");
    EXPECT_EQ(LocalizationAdapter::noResults(swedish, "cats"), "Inga resultat *[SEARCH_TERM]*");
  }
}

}  // namespace
}  // namespace tellovant::sdk::sharedl10n

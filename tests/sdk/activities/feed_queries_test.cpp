// Feed names in both directions, and the feed and tag queries: validation with its messages and rule
// order, the paging filter, equality and the text form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/activities/activities_common_functions.h"
#include "sdk/activities/activities_query.h"
#include "sdk/activities/activities_thrifty_converter.h"
#include "sdk/activities/tags_query.h"
#include "tests/support/illegal_argument_message.h"

namespace tellovant::sdk::activities {
namespace {

using test_support::illegalArgumentMessageOf;
using Text = std::optional<std::string>;

// Follows feed names from the public form to the server id and back, then checks the queries that
// carry them. Refusals are compared by their exact message, and an empty message stands for
// acceptance, so one table can hold both outcomes. Where a case breaks two rules at once, the
// message shows which rule runs first. Activity queries are changed through chained setters and
// mostly read back through `ActivitiesQueryAccessHelper`.
constexpr const char* kPatternMessage =
    "Feed name should contain only letters, numbers, dots(.), dashes(-) and underscores(_).";

// A count of zero or less gives the empty string.
std::string repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(FeedNamesTest, PublicNamesTurnIntoServerIdsOrFailWithTheirMessage) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 code units, four bytes
  struct Case {
    Text name;
    std::string feedId;   // when accepted
    std::string message;  // when refused
  };
  // The global feed keeps its id, while other accepted names get the prefix "s-". The match is
  // case-sensitive, so "G-global" becomes "s-G-global". A name of 64 units passes and one of 65
  // fails. 33 emoji are 66 units and also break the pattern, yet get the length message, so length
  // is checked first. "news\n" guards against a pattern whose end anchor would accept a final line
  // break.
  const Case cases[] = {
      {"g-global", "g-global", ""},
      {"G-global", "s-G-global", ""},
      {"news", "s-news", ""},
      {"a.b-c_D9", "s-a.b-c_D9", ""},
      {repeat("x", 64), "s-" + repeat("x", 64), ""},
      {repeat("x", 65), "", "Feed name length can not be more than 64"},
      // Length counts UTF-16 code units: 32 emoji are 64 units (128 bytes) and reach the pattern.
      {repeat(emoji, 32), "", kPatternMessage},
      {repeat(emoji, 33), "", "Feed name length can not be more than 64"},
      {"my feed", "", kPatternMessage},
      {"news\n", "", kPatternMessage},
      {"", "", "Feed name can not be null"},
      {std::nullopt, "", "Feed name can not be null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.value_or("(absent)"));
    // Declared inside the loop so that it starts empty for each case. When validation throws, the
    // assignment never happens and the empty value matches the case's empty `feedId`.
    std::string feedId;
    EXPECT_EQ(illegalArgumentMessageOf([&] { feedId = ActivitiesCommonFunctions::validateFeedName(c.name); }), c.message);
    EXPECT_EQ(feedId, c.feedId);
    if (c.message.empty()) {
      // Each accepted case has a name, so the dereference has a value to read.
      EXPECT_EQ(ActivitiesThriftyConverter::convertFeedId(feedId), *c.name) << "round trip";
    }
  }
}

TEST(FeedNamesTest, ServerIdsTurnIntoPublicNamesOrTheEmptyName) {
  // An id with neither the prefix nor the global name, such as "news", gives the empty name and
  // does not throw. So does the bare prefix "s-", which has nothing after it.
  const std::pair<Text, std::string> cases[] = {
      {"s-news", "news"}, {"g-global", "g-global"}, {"news", ""}, {"s-", ""}, {"  \t", ""},
      {"", ""},           {std::nullopt, ""},
  };
  for (const auto& [feedId, name] : cases) {
    EXPECT_EQ(ActivitiesThriftyConverter::convertFeedId(feedId), name) << feedId.value_or("(absent)");
  }
}

TEST(ActivitiesQueryTest, ValidateAppliesItsRulesInOrder) {
  using Filter = ActivitiesQuery::Filter;
  struct Case {
    const char* name;
    std::shared_ptr<ActivitiesQuery> query;
    std::string message;
  };
  // Queries are shared and changed in place by their setters, so each case needs a fresh one. The
  // cases that set more fields do so in a lambda called on the spot, which returns the pointer
  // where the setters return the query itself.
  const auto post = [] { return ActivitiesQuery::postsForFeed(std::string("news")); };
  // Empty input is treated differently by the two kinds of query: an empty feed is refused like an
  // absent one, but an empty activity id is accepted.
  const Case cases[] = {
      {"a valid posts query", post(), ""},
      {"the global feed", ActivitiesQuery::postsForGlobalFeed(), ""},
      {"a comments query for an empty id", ActivitiesQuery::commentsToPost(std::string()), ""},
      {"a feed name breaking the pattern is left to the feed-name rules",
       ActivitiesQuery::postsForFeed(std::string("my feed")), ""},
      {"an empty feed", ActivitiesQuery::postsForFeed(std::string()), "Can not create query with null feed"},
      {"no feed", ActivitiesQuery::postsForFeed(std::nullopt), "Can not create query with null feed"},
      {"no activity id", ActivitiesQuery::commentsToPost(std::nullopt), "Can not create query with null activityId"},
      {"no filter, before the limit",
       [&] {
         auto q = post();
         // Breaks the filter rule and the limit rule together, so the filter message proves that
         // the filter is checked first.
         q->withFilter(std::nullopt, std::string("1")).withLimit(0);
         return q;
       }(),
       "Filter should not be null, choose one of Enum values."},
      {"a limit of 0",
       [&] {
         auto q = post();
         // Zero is the edge: the limit has to be at least 1.
         q->withLimit(0);
         return q;
       }(),
       "Limit should be greater that zero"},
      {"a negative limit, before the user id",
       [&] {
         auto q = post();
         // The user id "x" would be refused as well, so the limit message shows that the limit
         // comes before the user id.
         q->withLimit(-1).filterByUser(std::string("x"));
         return q;
       }(),
       "Limit should be greater that zero"},
      {"a blank user id",
       [&] {
         auto q = post();
         // A single space gets the same answer as a missing id, so blank text counts as empty.
         q->filterByUser(std::string(" "));
         return q;
       }(),
       "User id can not be null or empty"},
      {"a user id with a letter",
       [&] {
         auto q = post();
         // Not blank, so it gets past the emptiness rule and fails at the digits rule.
         q->filterByUser(std::string("12a"));
         return q;
       }(),
       "User id should contain only numbers"},
      {"a numeric user id, friends and tags",
       [&] {
         auto q = post();
         q->filterByUser(std::string("1000001")).friendsFeed(true).withTags(std::vector<std::string>{"a"});
         q->withFilter(Filter(Filter::OLDER), std::string("9"));
         return q;
       }(),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(illegalArgumentMessageOf([&] { ActivitiesQueryAccessHelper::decorate(*c.query).validate(); }), c.message);
  }
}

TEST(ActivitiesQueryTest, FilterGivesTheOlderOrTheNewerIdOnly) {
  using Filter = ActivitiesQuery::Filter;
  auto query = ActivitiesQuery::postsForGlobalFeed();
  // Created once, before the loop changes the query. The getters below must see each new filter,
  // so the helper reads from the query and keeps no copy of its values.
  const auto access = ActivitiesQueryAccessHelper::decorate(*query);
  const std::tuple<std::optional<Filter>, Text, Text> cases[] = {
      {Filter(Filter::OLDER), "42", std::nullopt},
      {Filter(Filter::NEWER), std::nullopt, "42"},
      {Filter(Filter::NO_FILTER), std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& [filter, older, newer] : cases) {
    // The id stays "42" throughout and the filter decides which getter returns it. With
    // `NO_FILTER` or no filter, the stored id shows up in neither.
    query->withFilter(filter, std::string("42"));
    EXPECT_EQ(access.getOlderThanId(), older);
    EXPECT_EQ(access.getNewerThanId(), newer);
  }
  EXPECT_EQ(Filter::fromOrdinal(2), Filter(Filter::NEWER));
  // `NEWER` has the last ordinal, 2, so 3 gives an absent value.
  EXPECT_EQ(Filter::fromOrdinal(3), std::nullopt);
}

TEST(ActivitiesQueryTest, DefaultsAndTextForm) {
  auto query = ActivitiesQuery::postsForFeed(std::string("news"));
  const auto access = ActivitiesQueryAccessHelper::decorate(*query);
  EXPECT_EQ(access.getType(), ActivityPost::Type::POST);
  // The query was given nothing but a feed, so these are the defaults an unchanged query would be
  // sent with.
  EXPECT_EQ(access.getLimit(), 10);
  EXPECT_FALSE(access.isFriendsFeed());
  EXPECT_TRUE(access.getTags().empty());
  // Absent strings appear as 'null' in quotes, while the limit, the filter and the tags stand
  // without quotes.
  EXPECT_EQ(query->toString(),
            "ActivitiesQuery{_type=POST, _feed='news', _parentActivityId='null', _limit=10, _filter=NO_FILTER, "
            "_filteringActivityId='null', _userId='null', _isFriendsFeed=false, _tags=[]}");

  // A comments query fills the parent activity id and leaves the feed absent, the reverse of a
  // posts query.
  auto comments = ActivitiesQuery::commentsToPost(std::string("7"));
  comments->withTags(std::vector<std::string>{"a", "b"})
      .withFilter(ActivitiesQuery::Filter(ActivitiesQuery::Filter::NEWER), std::string("8"))
      .friendsFeed(true);
  EXPECT_EQ(comments->toString(),
            "ActivitiesQuery{_type=COMMENT, _feed='null', _parentActivityId='7', _limit=10, _filter=NEWER, "
            "_filteringActivityId='8', _userId='null', _isFriendsFeed=true, _tags=[a, b]}");
  // The query held two tags until here, so the empty list shows that an absent argument replaces
  // them instead of being ignored.
  comments->withTags(std::nullopt);
  EXPECT_TRUE(ActivitiesQueryAccessHelper::decorate(*comments).getTags().empty()) << "no array clears the tags";

  const auto tags = TagsQuery::tagsForFeed(std::string("news"));
  // Tag queries start with a limit of 5, not the 10 of activity queries, and their search text
  // starts empty, not absent.
  EXPECT_EQ(tags->getLimit(), 5);
  EXPECT_EQ(tags->getQuery(), "");
  EXPECT_EQ(TagsQuery::tagsForGlobalFeed()->getFeedName(), "g-global");
}

TEST(ActivitiesQueryTest, EqualityIgnoresTheOrderOfTagsAndSoDoesTheHash) {
  // Tags and the user id are both set, so the comparisons run on a query with more than its
  // defaults.
  const auto make = [](std::vector<std::string> tags) {
    auto query = ActivitiesQuery::postsForFeed(std::string("news"));
    query->withTags(std::move(tags)).filterByUser(std::string("5"));
    return query;
  };
  const auto ab = make({"a", "b"});
  const auto ba = make({"b", "a"});
  EXPECT_EQ(*ab, *ba);
  // Needed because the two queries are equal: a hash that depended on tag order would break
  // lookups in hashed containers.
  EXPECT_EQ(ab->hashCode(), ba->hashCode());
  // Two tags on both sides, so comparing the number of tags would not be enough to tell them
  // apart.
  EXPECT_NE(*ab, *make({"a", "c"}));

  const auto other = make({"a", "b"});
  // One above the default of 10, with everything else equal.
  other->withLimit(11);
  EXPECT_NE(*ab, *other);
  // The same text "x" is a feed name in one query and a parent activity id in the other, so the
  // queries must differ by where it is stored.
  EXPECT_NE(*ActivitiesQuery::postsForFeed(std::string("x")), *ActivitiesQuery::commentsToPost(std::string("x")));
}

}  // namespace
}  // namespace tellovant::sdk::activities

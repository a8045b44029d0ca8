// The post model: reading a post with and without content, the button rule, equality (video URL and
// mention order left out) and the authors.
#include "sdk/activities/activity_post.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/activities/post_author.h"
#include "sdk/activities/reporting_reason.h"
#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::activities {
namespace {

using usermanagement::PropertyMap;

// Checks posts and authors through their builders and public getters. `author` and `post` supply a
// fully set baseline, and a `Tweak` changes the builder just before it builds, so an equality case
// can differ from the baseline in one chosen point. Each call of `author` builds a new object, so
// two posts from `post` can be equal only if their authors are compared by value. The later tests
// cover the author's own equality and the reporting reasons.
std::shared_ptr<PostAuthor> author(bool verified = false) {
  return PostAuthor::Builder(std::string("1000001")).setDisplayName(std::string("Ann")).setVerified(verified).build();
}

using Tweak = std::function<void(ActivityPost::Builder&)>;

// A post with every field set; `tweak` changes the builder before it builds.
std::shared_ptr<ActivityPost> post(const Tweak& tweak = {}) {
  auto builder = ActivityPost::builder();
  // The sticky end needs more than 32 bits, and the `int64_t` operand is what makes the shift by
  // 40 valid, since a plain `int` is too narrow. The low 32 bits are all zero, which the equality
  // test below relies on.
  builder.id(std::string("7"))
      .author(author())
      .createdAt(1700000000)
      .stickyStart(1)
      .stickyEnd(int64_t{1} << 40)
      .commentsCount(2)
      .likesCount(3)
      .likedByMe(true)
      .feedId(std::string("news"))
      .content(std::string("hi"), std::string("https://i/1.jpg"), std::string("https://v/1.mp4"), std::string("Go"),
               std::string("go://"));
  // Calling an empty `std::function` throws `std::bad_function_call`, so the default tweak has to
  // be skipped.
  if (tweak) tweak(builder);
  return builder.build();
}

// The user id is fixed, so mentions differ by position alone: `mention(0)` runs from 0 to 2 and
// `mention(4)` from 4 to 6.
std::shared_ptr<Mention> mention(int32_t start) {
  return Mention::builder().withUserId(std::string("5")).withStartIndex(start).withEndIndex(start + 2).build();
}

TEST(ActivityPostTest, PostWithoutContentAnswersAbsentAndFalse) {
  // No call to `content` is made here, so the getters below have no content object to read from
  // and must answer for themselves.
  const auto bare = ActivityPost::builder().id(std::string("1")).mentions(std::nullopt).build();
  EXPECT_FALSE(bare->getContent());
  EXPECT_EQ(bare->getText(), std::nullopt);
  EXPECT_EQ(bare->getImageUrl(), std::nullopt);
  EXPECT_EQ(bare->getVideoUrl(), std::nullopt);
  EXPECT_EQ(bare->getButtonTitle(), std::nullopt);
  EXPECT_EQ(bare->getButtonAction(), std::nullopt);
  EXPECT_FALSE(bare->hasText() || bare->hasImage() || bare->hasVideo() || bare->hasButton());
  // Passing `std::nullopt` for the mentions gives an empty list, so callers can loop over it
  // without a check for absence.
  EXPECT_TRUE(bare->getMentions().empty());
  // Absent values print as 'null' inside the quotes, so the text form cannot tell an absent text
  // from the text "null".
  EXPECT_EQ(bare->toString(),
            "ActivityPost{id='1', text='null', imageUrl='null', videoUrl='null', buttonTitle='null', "
            "buttonAction='null'}");
}

TEST(ActivityPostTest, ContentGetsAButtonOnlyWithTitleAndAction) {
  struct Case {
    std::optional<std::string> title, action;
    bool button;
  };
  const Case cases[] = {{"Go", "go://", true}, {"Go", std::nullopt, false}, {std::nullopt, "go://", false}};
  for (const Case& c : cases) {
    // The four values are text, image URL, button title and button action.
    const auto built = ActivityPost::builder().content(std::nullopt, std::nullopt, c.title, c.action).build();
    EXPECT_EQ(built->hasButton(), c.button);
    // Half a button is dropped as a whole: with the title "Go" and no action, the title reads back
    // as absent too, not as "Go".
    EXPECT_EQ(built->getButtonTitle(), c.button ? c.title : std::nullopt);
    EXPECT_EQ(built->getButtonAction(), c.button ? c.action : std::nullopt);
    EXPECT_EQ(built->getVideoUrl(), std::nullopt) << "the four-value form has no video";
  }
}

TEST(ActivityPostTest, HasTextCountsBlanksButNotTheEmptyText) {
  // Image and video URL are passed as empty strings, not as absent ones, so the checks below show
  // that an empty URL counts as no media.
  const auto withText = [](std::string text) {
    return ActivityPost::builder()
        .content(std::move(text), std::string(), std::string(), std::nullopt, std::nullopt)
        .build();
  };
  EXPECT_TRUE(withText(" ")->hasText());
  EXPECT_FALSE(withText("")->hasText());
  EXPECT_FALSE(withText("x")->hasImage()) << "an empty image URL";
  EXPECT_FALSE(withText("x")->hasVideo());
}

TEST(ActivityPostTest, EqualityLeavesOutTheVideoUrlAndTheOrderOfMentions) {
  using Mentions = std::vector<std::shared_ptr<Mention>>;
  // Both posts share these two objects. New mentions with the same values would not do, as the
  // first difference below shows.
  const auto first = mention(0);
  const auto second = mention(4);
  const auto one = post([&](ActivityPost::Builder& b) { b.mentions(Mentions{first, second}); });
  // The tweak runs after the defaults, so this `content` call replaces the one made in `post`.
  // Just the video URL changes, from 1.mp4 to 2.mp4, while the mentions swap places.
  const auto two = post([&](ActivityPost::Builder& b) {
    b.mentions(Mentions{second, first})
        .content(std::string("hi"), std::string("https://i/1.jpg"), std::string("https://v/2.mp4"), std::string("Go"),
                 std::string("go://"));
  });
  EXPECT_EQ(*one, *two);
  // Equal posts must have equal hashes, so neither the video URL nor the order of mentions may go
  // into the hash.
  EXPECT_EQ(one->hashCode(), two->hashCode());
  EXPECT_EQ(one->toString(),
            "ActivityPost{id='7', text='hi', imageUrl='https://i/1.jpg', videoUrl='https://v/1.mp4', "
            "buttonTitle='Go', buttonAction='go://'}");

  struct Difference {
    const char* name;
    Tweak tweak;
    bool sameHash;  // mentions take no part in the hash
  };
  // Adds the two mentions of `one` before the change under test. Without them a case would already
  // differ by its mentions, and the inequality would say nothing about the named field. `more` is
  // captured by copy because it is a parameter that ends with this call, while `first` and
  // `second` live as long as the test.
  const auto withMentions = [&](Tweak more) {
    return [&, more](ActivityPost::Builder& b) { more(b.mentions(Mentions{first, second})); };
  };
  // The time case compares 1 << 40 with 2 << 40. Both have 32 zero low bits, so an equality or
  // hash that cut the value to 32 bits would see no difference.
  const Difference differences[] = {
      {"mentions built again with the same values",
       [](ActivityPost::Builder& b) {
         // Mentions are matched by object, not by value: these hold the same ids and positions as
         // `first` and `second`, yet the posts must differ.
         b.mentions(Mentions{mention(0), mention(4)});
       },
       true},
      {"fewer mentions", [&](ActivityPost::Builder& b) { b.mentions(Mentions{first}); }, true},
      {"the high half of a time", withMentions([](ActivityPost::Builder& b) { b.stickyEnd(int64_t{2} << 40); }), false},
      {"a verified author", withMentions([](ActivityPost::Builder& b) { b.author(author(true)); }), false},
      {"not liked", withMentions([](ActivityPost::Builder& b) { b.likedByMe(false); }), false},
      {"another feed", withMentions([](ActivityPost::Builder& b) { b.feedId(std::string("g-global")); }), false},
      {"another button action", withMentions([](ActivityPost::Builder& b) {
         // `content` sets its values together, so the unchanged ones are repeated to leave the
         // action as the single difference.
         b.content(std::string("hi"), std::string("https://i/1.jpg"), std::string("https://v/1.mp4"), std::string("Go"),
                   std::string("stop://"));
       }),
       false},
  };
  for (const Difference& d : differences) {
    const auto other = post(d.tweak);
    EXPECT_NE(*one, *other) << d.name;
    // Unequal posts may share a hash, and those differing just in mentions must. For the other
    // cases the test demands different hashes, which a hash does not promise in general but which
    // holds for these fixed values.
    EXPECT_EQ(one->hashCode() == other->hashCode(), d.sameHash) << d.name;
  }
}

TEST(PostAuthorTest, BuilderGivesIndependentEqualAuthors) {
  PropertyMap properties{{"color", "blue"}};
  auto builder = PostAuthor::Builder(std::string("1000001"));
  builder.setPublicProperties(properties).setIdentities(PropertyMap{{"fb", "x"}}).setVerified(true);
  const auto first = builder.build();
  const auto second = builder.build();
  // Compares the pointers, so it proves two separate objects; the next line compares the values.
  EXPECT_NE(first, second);
  EXPECT_EQ(*first, *second);
  // The caller's map and the builder both change after the builds. `first` keeps "blue" and no
  // display name, so it shares state with neither.
  properties["color"] = "red";
  builder.setDisplayName(std::string("changed later"));
  EXPECT_EQ(first->getPublicProperty("color"), "blue");
  EXPECT_EQ(first->getDisplayName(), std::nullopt);
  EXPECT_TRUE(first->isVerified());

  const auto unverified = PostAuthor::Builder(std::string("1000001"))
                              .setPublicProperties(PropertyMap{{"color", "blue"}})
                              .setIdentities(PropertyMap{{"fb", "x"}})
                              .build();
  EXPECT_NE(*first, *unverified);
  // Being verified adds exactly 1 to the hash of the otherwise equal author.
  EXPECT_EQ(first->hashCode(), unverified->hashCode() + 1);

  // A plain public user with the same fields is not an author.
  const auto user = usermanagement::PublicUser::Builder(std::string("1000001"))
                        .setPublicProperties(PropertyMap{{"color", "blue"}})
                        .setIdentities(PropertyMap{{"fb", "x"}})
                        .build();
  // Asked from both sides because equality must be symmetric. `unverified` is used since its
  // fields match those of the user, which leaves the type as the one difference.
  EXPECT_FALSE(unverified->equals(*user));
  EXPECT_FALSE(user->equals(*unverified));
}

TEST(ReportingReasonTest, OrdinalsAndNames) {
  EXPECT_EQ(ReportingReason::fromOrdinal(0), ReportingReason(ReportingReason::SPAM));
  EXPECT_EQ(ReportingReason::fromOrdinal(1)->name(), "INAPPROPRIATE_CONTENT");
  // An ordinal past the last reason gives an absent value instead of throwing.
  EXPECT_EQ(ReportingReason::fromOrdinal(2), std::nullopt);
}

}  // namespace
}  // namespace tellovant::sdk::activities

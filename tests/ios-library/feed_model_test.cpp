/*
 * Checks the public feed model against the core objects behind it. Core posts are mapped to public
 * ones and read back, the public builders make posts and mentions from a host's values, and the
 * public queries are compared with the core queries they fill. The post tests start from one
 * sample core post, whose values the expectations repeat, so a change to the sample has to be
 * followed there.
 */
#include <gtest/gtest.h>
#include <tellovant/activities_query.h>
#include <tellovant/activity_post.h>
#include <tellovant/activity_post_content.h>

#include <chrono>
#include <memory>
#include <string>

#include "ios-library/Activities/tellovant_feed_shared.h"
#include "ios-library/Internal/Utils/tellovant_mappers.h"
#include "tests/support/sample_images.h"

namespace feed_model_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::activities::ActivityPost;
using sdk::activities::PostAuthor;

std::shared_ptr<ActivityPost> post(bool withMention = true) {
  std::vector<std::shared_ptr<sdk::activities::Mention>> mentions;
  if (withMention) {
    // The indexes mark "@Bo" in "Hello @Bo": it starts after six characters and the end, 9, is one
    // past its last character.
    mentions.push_back(
        sdk::activities::Mention::builder().withUserId("8").withStartIndex(6).withEndIndex(9).withType("user").build());
  }
  return ActivityPost::builder()
      .id("a1")
      .author(PostAuthor::Builder("7").setDisplayName("Ann").setVerified(true).build())
      .createdAt(100)
      .content("Hello @Bo", "https://cdn/i.jpg", std::nullopt, "Open", "shop://item")
      .stickyStart(1000)
      .stickyEnd(2000)
      .feedId("news")
      .likesCount(3)
      .mentions(mentions)
      .build();
}

std::chrono::system_clock::time_point at(int64_t seconds) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(FeedModelTest, APostAnswersFromItsCorePostAndKeepsItsAuthorAndMentions) {
  const auto wrapped = mapTo<TellovantActivityPost>(post());
  EXPECT_EQ(wrapped->activityId(), "a1");
  EXPECT_EQ(wrapped->text(), "Hello @Bo");
  EXPECT_EQ(wrapped->buttonAction(), "shop://item");
  EXPECT_EQ(wrapped->feedId(), "news");
  EXPECT_EQ(wrapped->createdAt(), 100u);
  EXPECT_EQ(wrapped->likesCount(), 3);
  ASSERT_NE(wrapped->author(), nullptr);
  EXPECT_TRUE(wrapped->author()->verified());
  EXPECT_EQ(wrapped->author()->displayName(), "Ann");
  // Asked twice, the post hands out the same author object; it does not build a new one for each
  // call.
  EXPECT_EQ(wrapped->author(), wrapped->author());
  ASSERT_EQ(wrapped->mentions().size(), 1u);
  EXPECT_EQ(wrapped->mentions()[0]->userId(), "8");
  EXPECT_EQ(wrapped->mentions()[0]->type(), "user");

  // Equal core posts make equal posts.
  const auto one = mapTo<TellovantActivityPost>(post(false));
  const auto other = mapTo<TellovantActivityPost>(post(false));
  EXPECT_TRUE(one->isEqual(*other));
  EXPECT_EQ(one->hash(), other->hash());
  // The two posts differ only in the mention, so mentions take part in the comparison.
  EXPECT_FALSE(one->isEqual(*wrapped));
}

TEST(FeedModelTest, APostIsStickyOnlyStrictlyInsideItsWindow) {
  const auto wrapped = mapTo<TellovantActivityPost>(post());
  // Both ends of the window from 1000 to 2000 are outside it: 1001 and 1999 are sticky, 1000 and
  // 2000 are not.
  EXPECT_FALSE(wrapped->isStickyAt(at(1000)));
  EXPECT_TRUE(wrapped->isStickyAt(at(1001)));
  EXPECT_TRUE(wrapped->isStickyAt(at(1999)));
  EXPECT_FALSE(wrapped->isStickyAt(at(2000)));
}

TEST(FeedModelTest, BuildersMakePostsAndMentionsOfTheHostsValues) {
  TellovantMentionBuilder mention;
  mention.userId = "9";
  mention.startIndex = 2;
  mention.endIndex = 5;
  const auto built = mention.build();
  EXPECT_EQ(built->startIndex(), 2);
  EXPECT_EQ(built->endIndex(), 5);

  TellovantActivityPostBuilder builder;
  builder.activityId = "p1";
  builder.text = "Hi";
  builder.stickyStart = 10;
  builder.stickyEnd = 20;
  // The builder takes a public author, here borrowed from a mapped post, so the built post must
  // answer with that author's id, 7.
  builder.author = mapTo<TellovantActivityPost>(post())->author();
  builder.mentions = {built};
  const auto made = builder.build();
  EXPECT_EQ(made->activityId(), "p1");
  EXPECT_EQ(made->text(), "Hi");
  EXPECT_EQ(made->stickyEnd(), 20u);
  EXPECT_EQ(made->author()->userId(), "7");
  ASSERT_EQ(made->mentions().size(), 1u);
  EXPECT_EQ(made->mentions()[0]->userId(), "9");
}

TEST(FeedModelTest, ContentsCompareByTheirFieldsAndNeverPrintTheirBytes) {
  TellovantActivityPostContent a;
  TellovantActivityPostContent b;
  a.setText("Hi");
  b.setText("Hi");
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hash(), b.hash());
  // Until here the contents are equal. One differing video byte is enough to make them unequal.
  a.setVideo(TellovantData{1});
  b.setVideo(TellovantData{2});
  EXPECT_FALSE(a.isEqual(b));

  a.setImage(Image::imageWithData(test_support::samplePng(4)));
  // Unset fields print as (null), while the image and video are only reported as present, which
  // keeps their data out of logs.
  EXPECT_EQ(a.description(),
            "<TellovantActivityPostContent: self.text=Hi, self.buttonTitle=(null), self.buttonAction=(null), "
            "self.image=Has image, self.video=Has video>");
}

TEST(FeedModelTest, QueriesSetTheirCoreQueriesAndMapPublicValues) {
  const auto query = TellovantActivitiesQuery::postsForGlobalFeed();
  query->setLimit(5);
  query->setFilter(TellovantActivitiesQuery::FilterNewer, "a9");
  // The expected core query is built by hand with the same limit and filter, which also pins the
  // global feed's id.
  auto expected = sdk::activities::ActivitiesQuery::postsForFeed("g-global");
  expected->withLimit(5).withFilter(sdk::activities::ActivitiesQuery::Filter::NEWER, "a9");
  EXPECT_TRUE(query->shared().query->equals(*expected));

  using Filter = sdk::activities::ActivitiesQuery::Filter;
  EXPECT_EQ(filterFrom(0), Filter(Filter::NO_FILTER));
  EXPECT_EQ(filterFrom(1), Filter(Filter::OLDER));
  // A number that stands for no filter falls back to NO_FILTER and does not fail.
  EXPECT_EQ(filterFrom(3), Filter(Filter::NO_FILTER));
  using Reason = sdk::activities::ReportingReason;
  EXPECT_EQ(reportingReasonFrom(TellovantReportingReasonInappropriateContent), Reason(Reason::INAPPROPRIATE_CONTENT));
  EXPECT_EQ(reportingReasonFrom(1), Reason(Reason::SPAM));

  const auto tags = TellovantTagsQuery::tagsForFeed("news");
  // Name and feed are read back from the core query, so the setter must write through to it.
  tags->setName("sun");
  EXPECT_EQ(tags->shared().query->getQuery(), "sun");
  EXPECT_EQ(tags->shared().query->getFeedName(), "news");
}

}  // namespace feed_model_test

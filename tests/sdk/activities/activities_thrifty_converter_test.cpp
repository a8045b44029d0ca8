// The feed's wire conversions in both directions, with every optional field absent and present.
#include "sdk/activities/activities_thrifty_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/usermanagement/public_user_access_helper.h"

namespace tellovant::sdk::activities {
namespace {

namespace thrifty = internal::generated::thrifty;
using Filter = ActivitiesQuery::Filter;
using internal::core::exception::NullPointerException;
using usermanagement::PropertyMap;
using usermanagement::PublicUserAccessHelper;

// Only the id is set, so each test adds the author fields it is about.
thrifty::THPostAuthor wireAuthor() {
  thrifty::THPostAuthor author;
  author.id = "1000001";
  return author;
}

// The smallest record that converts: content that is present but empty, and an author. Take either
// away and the conversion throws, which the test of missing records relies on.
thrifty::THActivityPost minimalPost() {
  thrifty::THActivityPost post;
  post.content.emplace();
  post.author = wireAuthor();
  return post;
}

// One query object is changed step by step and converted again after each change, so every step
// also checks that nothing of the previous filter stays behind.
TEST(ActivitiesThriftyConverterTest, QueryCarriesOnlyTheFilterThatIsSet) {
  auto query = ActivitiesQuery::postsForFeed(std::string("news"));
  auto wire = ActivitiesThriftyConverter::convert(*query);
  // The limit was not set, so 10 is the default of a posts query. The friends flag and the tags go
  // out with their defaults too, while the ids stay absent.
  EXPECT_EQ(wire.limit, 10);
  EXPECT_EQ(wire.friendsFeed, false);
  EXPECT_EQ(wire.tags, std::vector<std::string>());
  EXPECT_FALSE(wire.userId || wire.beforeId || wire.afterId);

  // The filter decides which field carries the id: NEWER puts "7" in afterId, and OLDER below puts
  // the same "7" in beforeId.
  query->withFilter(Filter(Filter::NEWER), std::string("7"));
  wire = ActivitiesThriftyConverter::convert(*query);
  EXPECT_EQ(wire.afterId, "7");
  EXPECT_FALSE(wire.beforeId);

  query->withFilter(Filter(Filter::OLDER), std::string("7"))
      .withLimit(3)
      .filterByUser(std::string("42"))
      .friendsFeed(true)
      .withTags(std::vector<std::string>{"b", "a"});
  wire = ActivitiesThriftyConverter::convert(*query);
  EXPECT_EQ(wire.beforeId, "7");
  // The earlier NEWER filter has been replaced, not added to, so its field is absent again.
  EXPECT_FALSE(wire.afterId);
  EXPECT_EQ(wire.limit, 3);
  EXPECT_EQ(wire.userId, "42");
  EXPECT_EQ(wire.friendsFeed, true);
  // The tags keep the order they were given in, "b" before "a". They are not sorted.
  EXPECT_EQ(wire.tags, (std::vector<std::string>{"b", "a"}));

  query->withFilter(Filter(Filter::NO_FILTER), std::string("7"));
  wire = ActivitiesThriftyConverter::convert(*query);
  EXPECT_FALSE(wire.beforeId || wire.afterId) << "a filtering id without a filter is not sent";
}

// Absent fields do not all end up alike: the id and the display name stay empty optionals, numbers
// become 0, flags false, and lists and maps empty.
TEST(ActivitiesThriftyConverterTest, PostWithEveryOptionalFieldAbsent) {
  auto wire = minimalPost();
  wire.feedId = "s-news";
  const auto post = ActivitiesThriftyConverter::convert(wire);
  EXPECT_EQ(post->getId(), std::nullopt);
  EXPECT_EQ(post->getCommentsCount(), 0);
  EXPECT_EQ(post->getLikesCount(), 0);
  EXPECT_FALSE(post->isLikedByMe());
  EXPECT_EQ(post->getCreatedAt(), 0);
  EXPECT_EQ(post->getStickyStart(), 0);
  EXPECT_EQ(post->getStickyEnd(), 0);
  EXPECT_TRUE(post->getMentions().empty());
  // The wire id "s-news" loses its "s-" and the post reports "news". An id such as "g-global" in
  // the next test comes through whole.
  EXPECT_EQ(post->getFeedId(), "news");
  // Content that is present but empty still gives a content object. The checks on the next line
  // ask the post about its parts and need it.
  ASSERT_TRUE(post->getContent());
  EXPECT_FALSE(post->hasText() || post->hasImage() || post->hasVideo() || post->hasButton());
  const auto& author = *post->getAuthor();
  EXPECT_EQ(author.getId(), "1000001");
  EXPECT_EQ(author.getDisplayName(), std::nullopt);
  EXPECT_TRUE(author.getIdentities().empty());
  EXPECT_TRUE(author.getAllPublicProperties().empty());
  EXPECT_FALSE(author.isVerified());
  // The helper takes a mutable reference. The cast only removes the const added by the local
  // reference above, as the post hands out a mutable author.
  EXPECT_FALSE(PublicUserAccessHelper(const_cast<PostAuthor&>(author)).isApp());

  // Without a feed id the post reports an empty string, not an empty optional as it does for its
  // own id.
  wire.feedId.reset();
  EXPECT_EQ(ActivitiesThriftyConverter::convert(wire)->getFeedId(), "");
}

TEST(ActivitiesThriftyConverterTest, PostWithEveryFieldPresent) {
  thrifty::THActivityPost wire;
  wire.id = "7";
  wire.content.emplace();
  wire.content->text = "hi @5";
  wire.content->imageUrl = "https://i/1.jpg";
  wire.content->videoUrl = "https://v/1.mp4";
  wire.content->button.emplace();
  wire.content->button->buttonTitle = "Go";
  wire.content->button->buttonAction = "go://";
  wire.author = wireAuthor();
  wire.author->displayName = "Ann";
  wire.author->avatarUrl = "https://a/1.png";
  // Two identities share the provider "fb". The wire has a list but the author a map keyed by
  // provider, so only one can remain, and list order decides which.
  wire.author->identities = std::vector<thrifty::THIdentity>(2);
  (*wire.author->identities)[0].provider = "fb";
  (*wire.author->identities)[0].providerId = "old";
  (*wire.author->identities)[1].provider = "fb";
  (*wire.author->identities)[1].providerId = "new";
  wire.author->verified = true;
  wire.author->isApp = true;
  wire.author->publicProperties = std::unordered_map<std::string, std::string>{{"color", "blue"}};
  wire.createdAt = 1700000000;
  // A negative start and the largest signed 32-bit number as the end must both arrive unchanged,
  // neither clamped nor wrapped.
  wire.stickyStart = -1;
  wire.stickyEnd = 2147483647;
  wire.commentsCount = 4;
  wire.likesCount = 5;
  wire.likedByMe = true;
  wire.feedId = "g-global";
  // The indexes cover "@5" in "hi @5": the at sign is at 3, and 5 is one past the last character,
  // so the end is exclusive.
  wire.mentions = std::vector<thrifty::THMention>(1);
  (*wire.mentions)[0].startIdx = 3;
  (*wire.mentions)[0].endIdx = 5;
  (*wire.mentions)[0].userId = "5";
  (*wire.mentions)[0].type = "user";

  const auto post = ActivitiesThriftyConverter::convert(wire);
  EXPECT_EQ(post->getId(), "7");
  EXPECT_EQ(post->getText(), "hi @5");
  EXPECT_EQ(post->getImageUrl(), "https://i/1.jpg");
  EXPECT_EQ(post->getVideoUrl(), "https://v/1.mp4");
  EXPECT_EQ(post->getButtonTitle(), "Go");
  EXPECT_EQ(post->getButtonAction(), "go://");
  EXPECT_EQ(post->getCreatedAt(), 1700000000);
  EXPECT_EQ(post->getStickyStart(), -1);
  EXPECT_EQ(post->getStickyEnd(), 2147483647);
  EXPECT_EQ(post->getCommentsCount(), 4);
  EXPECT_EQ(post->getLikesCount(), 5);
  EXPECT_TRUE(post->isLikedByMe());
  EXPECT_EQ(post->getFeedId(), "g-global");
  // Stops the test before the first mention is read from a list that might be empty.
  ASSERT_EQ(post->getMentions().size(), 1u);
  const Mention& mention = *post->getMentions()[0];
  EXPECT_EQ(mention.getUserId(), "5");
  EXPECT_EQ(mention.getStartIndex(), 3);
  EXPECT_EQ(mention.getEndIndex(), 5);
  EXPECT_EQ(mention.getType(), std::string(MentionTypes::USER));

  auto& author = *post->getAuthor();
  EXPECT_EQ(author.getDisplayName(), "Ann");
  EXPECT_EQ(author.getAvatarUrl(), "https://a/1.png");
  EXPECT_EQ(author.getIdentities(), (PropertyMap{{"fb", "new"}})) << "a later identity of a provider wins";
  EXPECT_EQ(author.getAllPublicProperties(), (PropertyMap{{"color", "blue"}}));
  EXPECT_TRUE(author.isVerified());
  EXPECT_TRUE(PublicUserAccessHelper(author).isApp());

  // The title "Go" is still set and only the action is gone. A button counts only when both are
  // there.
  wire.content->button->buttonAction.reset();
  EXPECT_FALSE(ActivitiesThriftyConverter::convert(wire)->hasButton()) << "a title without an action";
}

// Each record starts from one that converts and lacks a single thing, so a throw can only come
// from that. A mention with one index missing fails the whole post and is not skipped.
TEST(ActivitiesThriftyConverterTest, RecordsMissingWhatAPostNeedsFailWithANullValueError) {
  auto noContent = minimalPost();
  noContent.content.reset();
  auto noAuthor = minimalPost();
  noAuthor.author.reset();
  // The start index here is 0 but present, so what fails is the absent end. The next record turns
  // this round.
  auto noEnd = minimalPost();
  noEnd.mentions = std::vector<thrifty::THMention>(1);
  (*noEnd.mentions)[0].startIdx = 0;
  auto noStart = minimalPost();
  noStart.mentions = std::vector<thrifty::THMention>(1);
  (*noStart.mentions)[0].endIdx = 1;
  // Pointers let the loop visit the records without copying them. The expectation does not stop
  // the loop, so all four are tried even if one fails to throw.
  for (const auto* wire : {&noContent, &noAuthor, &noEnd, &noStart}) {
    EXPECT_THROW(ActivitiesThriftyConverter::convert(*wire), NullPointerException);
  }
}

// The content is converted first with just a feed and media, then with all the rest set on the
// same object.
TEST(ActivitiesThriftyConverterTest, ContentToSendWithEveryFieldAbsentAndPresent) {
  auto content = ActivityPostContentInternal::toFeed(std::string("news"));
  content->withMediaContent(internal::mediaupload::MediaContent::withImageData(std::vector<uint8_t>{1, 2}));
  auto wire = ActivitiesThriftyConverter::convert(*content);
  // Comparing with a default record checks all its fields at once. The target feed "news" leaves
  // no trace in it either.
  EXPECT_EQ(wire, thrifty::THActivityPostContent()) << "nothing but the media, which is never sent";

  // The media set above is still there, so this also shows that it does not get in the way of the
  // other fields.
  content->withText(std::string("hi"))
      .withButton(std::string("Go"), std::string("go://"))
      .withImageUrl(std::string("https://i/1.jpg"))
      .withVideoUrl(std::string("https://v/1.mp4"))
      .withLanguage(std::string("pt-br"));
  wire = ActivitiesThriftyConverter::convert(*content);
  EXPECT_EQ(wire.text, "hi");
  EXPECT_EQ(wire.buttonTitle, "Go");
  EXPECT_EQ(wire.buttonAction, "go://");
  EXPECT_EQ(wire.imageUrl, "https://i/1.jpg");
  EXPECT_EQ(wire.videoUrl, "https://v/1.mp4");
  EXPECT_EQ(wire.language, "pt-br");
}

TEST(ActivitiesThriftyConverterTest, ReasonsAndTagQueries) {
  EXPECT_EQ(ActivitiesThriftyConverter::convert(ReportingReason(ReportingReason::SPAM)),
            thrifty::THReportingReason::SPAM);
  EXPECT_EQ(ActivitiesThriftyConverter::convert(ReportingReason(ReportingReason::INAPPROPRIATE_CONTENT)),
            thrifty::THReportingReason::INAPPROPRIATE_CONTENT);

  // The feed id is given with its "s-" and goes out with it, unlike the id of a received post,
  // which loses it.
  auto tags = TagsQuery::tagsForFeed(std::string("s-news"));
  auto wire = ActivitiesThriftyConverter::convert(*tags);
  // A tags query has a default limit of 5, where a posts query has 10.
  EXPECT_EQ(wire.limit, 5);
  EXPECT_EQ(wire.name, "") << "the default search text is sent";
  EXPECT_EQ(wire.feedId, "s-news");
  tags->withName(std::string("ca")).withLimit(20);
  wire = ActivitiesThriftyConverter::convert(*tags);
  EXPECT_EQ(wire.name, "ca");
  EXPECT_EQ(wire.limit, 20);
}

}  // namespace
}  // namespace tellovant::sdk::activities

// The feed use cases against the emulator over real HTTP: posting with media to the global and to a
// custom feed and reading it back, comments, likes and likers, reports, deletion, sticky posts, tags and
// mentions; the rules that refuse at once and send nothing; the posting rules that fail through the
// callback; and the server's refusals and a broken reply as the host receives them.
#include <gtest/gtest.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/fault.h"
#include "sdk/activities/delete_activity_use_case.h"
#include "sdk/activities/find_tags_use_case.h"
#include "sdk/activities/get_activities_use_case.h"
#include "sdk/activities/get_activity_likers_use_case.h"
#include "sdk/activities/get_activity_use_case.h"
#include "sdk/activities/get_sticky_activities_use_case.h"
#include "sdk/activities/like_activity_use_case.h"
#include "sdk/activities/post_activity_use_case.h"
#include "sdk/activities/report_activity_use_case.h"
#include "sdk/error_code.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/usermanagement/public_user_access_helper.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/users_fixture.h"
#include "tests/support/illegal_argument_message.h"

namespace tellovant::integration {
namespace {

using namespace sdk::activities;
using emulator::Fault;
using sdk::ErrorCode;
using sdk::internal::mediaupload::MediaContent;
using Post = std::shared_ptr<ActivityPost>;
using Posts = std::vector<Post>;
using Content = std::shared_ptr<ActivityPostContentInternal>;

// The same text is expected in two ways below: raised at the call when sticky posts are read from
// "my feed", and delivered through the callback when something is posted to it.
constexpr const char* kPatternMessage =
    "Feed name should contain only letters, numbers, dots(.), dashes(-) and underscores(_).";

// Bytes no other test uploads, so the process-wide upload cache never answers for them.
std::vector<uint8_t> uniqueBytes() {
  // Atomic and shared by the tests of the process. The pre-increment makes the first id 1.
  static std::atomic<uint32_t> counter{0};
  const uint32_t id = ++counter;
  // The low 16 bits of the id go in, low byte first: id 258 gives the bytes 2 and 1. The arrays
  // would repeat after 65536 calls, far more than these tests make.
  return {0x89, 'P', 'N', 'G', static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0x42};
}

// A callback that only counts its calls in `calls`.
template <class T>
std::shared_ptr<sdk::Callback<T>> counting(std::shared_ptr<int> calls) {
  // Success and failure count alike, because the test that uses it expects neither. The counter is
  // shared, so it stays valid even if a callback outlives the scope that made it.
  class Counting final : public sdk::Callback<T> {
   public:
    explicit Counting(std::shared_ptr<int> c) : calls_(std::move(c)) {}
    void onSuccess(T) override { ++*calls_; }
    void onFailure(sdk::TellovantExceptionPtr) override { ++*calls_; }

   private:
    std::shared_ptr<int> calls_;
  };
  return std::make_shared<Counting>(std::move(calls));
}

// The generated setter also marks the optional field as present; a plain assignment to the member
// would leave it out of the serialized content.
olvex::THActivityPostContent announcementText(const std::string& text) {
  olvex::THActivityPostContent content;
  content.__set_text(text);
  return content;
}

// The tests share one signed-in user and the content language "en". They start use cases through
// call or complete, which block until the outcome is there, and then check both that outcome and
// the arguments the emulator recorded. Feeds are named publicly on the client side ("news") and by
// their server name ("s-news") wherever a test talks to the emulator directly.
class FeedOperationsTest : public UsersFixture {
 protected:
  FeedOperationsTest() {
    // Kept as a member because one test later takes the language code away to provoke a failure.
    language = env.resolver->getRepository<sdk::internal::l10n::LocalizationAppRepo>();
    language->setUserLanguageCode(std::string("en"));
    const auto user = signIn();
    // A failed sign-in leaves the id empty instead of dereferencing null.
    if (user) me = user->getId().value_or("");
    // Drops what the sign-in logged, so that later counts of log lines cover the test's own calls.
    printer->clear();
  }

  // Runs a use case made for this call and waits for its one outcome.
  template <class UseCase, class T, class... A>
  std::shared_ptr<AwaitedCallback<T>> call(A&&... arguments) {
    // T can not be deduced from the arguments, so callers name it after the use case. Afterwards
    // the callback holds either a value or a failure.
    auto callback = std::make_shared<AwaitedCallback<T>>();
    // The callback goes last, after the caller's arguments. The test keeps no reference to the use
    // case once this statement ends; the outcome is reached through the callback alone.
    InjectorClass::create<UseCase>()->execute(std::forward<A>(arguments)..., callback);
    await(callback);
    return callback;
  }
  // The counterpart of call for use cases that finish without a value; the outcome is read from
  // succeeded or failure.
  template <class UseCase, class... A>
  std::shared_ptr<AwaitedCompletion> complete(A&&... arguments) {
    auto callback = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<UseCase>()->execute(std::forward<A>(arguments)..., callback);
    await(callback);
    return callback;
  }

  // Returns null after a failure, which is recorded without stopping the test, so callers that go
  // on to use the post assert on it first.
  Post post(const Content& content) {
    auto posted = call<PostActivityUseCase, Post>(content);
    // The streamed message is evaluated only when the expectation fails, so the null failure of a
    // successful post is not dereferenced.
    EXPECT_FALSE(posted->failure) << posted->failure->message().value_or("");
    return posted->value.value_or(nullptr);
  }
  Post postText(const std::string& text, const std::string& feed = "news") {
    auto content = ActivityPostContentInternal::toFeed(feed);
    content->withText(text);
    return post(content);
  }
  // A failed read is recorded and gives an empty page, so a size check after it fails too.
  Posts read(const std::shared_ptr<ActivitiesQuery>& query) {
    auto page = call<GetActivitiesUseCase, Posts>(query);
    EXPECT_FALSE(page->failure) << page->failure->message().value_or("");
    return page->value.value_or(Posts());
  }

  // The arguments of the call of `function` numbered `index` (from 0) that the emulator received.
  template <class Args>
  Args sent(const std::string& function, size_t index = 0) {
    // Decodes the recorded request into the generated argument struct, so the tests check what
    // went over the wire and not what the client meant to send.
    return argumentsOf<Args>(server.requests().of(function).at(index));
  }

  std::shared_ptr<sdk::internal::l10n::LocalizationAppRepo> language;
  std::string me;
};

// Keeps the order of the page, which the paging test depends on, and keeps the ids optional so
// that they compare directly with what getId returns.
std::vector<std::optional<std::string>> idsOf(const Posts& posts) {
  std::vector<std::optional<std::string>> ids;
  for (const Post& post : posts) ids.push_back(post->getId());
  return ids;
}

TEST_F(FeedOperationsTest, PostsWithMediaToTheGlobalAndACustomFeedAndReadsThemBack) {
  // The text goes out as it is: format directives and markup are only text.
  const std::string text = "100% sure %s%n <b>#Launch</b>";
  // "g-global" is already the server's name of the global feed and goes out unchanged, while the
  // custom name "team.news" below goes out as "s-team.news" and comes back without the prefix.
  auto image = ActivityPostContentInternal::toFeed(std::string("g-global"));
  image->withText(text).withMediaContent(MediaContent::withImageData(uniqueBytes()));
  const Post global = post(image);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->getFeedId(), "g-global");
  EXPECT_EQ(global->getText(), text);
  // The fake uploader numbers its uploads: the image is the first and the video the second, hence
  // urlOf(1) here and urlOf(2) below.
  EXPECT_EQ(global->getImageUrl(), FakeMediaUploader::urlOf(1));
  EXPECT_FALSE(global->hasVideo());
  EXPECT_EQ(global->getAuthor()->getId(), me);

  // This post has no text on purpose: with a button and a video alone, the text field must be
  // absent from the request, not empty.
  auto video = ActivityPostContentInternal::toFeed(std::string("team.news"));
  video->withButton(std::string("Watch"), std::string("app://watch"))
      .withMediaContent(MediaContent::withVideoData(uniqueBytes()));
  const Post custom = post(video);
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->getFeedId(), "team.news");
  EXPECT_EQ(custom->getImageUrl(), FakeMediaUploader::urlOf(2)) << "the video's preview";
  EXPECT_EQ(custom->getVideoUrl(), FakeMediaUploader::videoUrlOf(2));
  EXPECT_EQ(custom->getButtonAction(), "app://watch");
  EXPECT_EQ(uploader->purposes(), (std::vector<std::string>{"ACTIVITY_FEED", "ACTIVITY_FEED"}));

  // Fatal, because the second request is fetched by its index below.
  ASSERT_EQ(requestsOf("postActivity"), 2u);
  const auto first = sent<olvex::OlvexService_postActivity_args>("postActivity", 0);
  EXPECT_EQ(first.feed, "g-global");
  EXPECT_EQ(first.activityPostContent.text, text);
  // The caller did not set a language; it was added from the code stored by the fixture's
  // constructor.
  EXPECT_EQ(first.activityPostContent.language, "en");
  EXPECT_EQ(first.activityPostContent.imageUrl, FakeMediaUploader::urlOf(1));
  // The presence flags tell a field that was left out from one that was sent empty.
  EXPECT_FALSE(first.activityPostContent.__isset.videoUrl);
  EXPECT_FALSE(first.activityPostContent.__isset.buttonTitle);
  const auto second = sent<olvex::OlvexService_postActivity_args>("postActivity", 1);
  EXPECT_EQ(second.feed, "s-team.news");
  EXPECT_FALSE(second.activityPostContent.__isset.text);
  EXPECT_EQ(second.activityPostContent.videoUrl, FakeMediaUploader::videoUrlOf(2));
  // The text contains % directives, so finding it unchanged shows that the log line was not run
  // through a formatter. The second post has no text and can not match.
  EXPECT_EQ(linesWith("Calling postActivity with params: {content=THActivityPostContent{text=" + text).size(), 1u);

  const Posts globalPage = read(ActivitiesQuery::postsForGlobalFeed());
  ASSERT_EQ(globalPage.size(), 1u);
  // Compares the posts by value, not the pointers: what the feed returns must equal what the
  // posting call returned.
  EXPECT_EQ(*globalPage[0], *global);
  const Posts customPage = read(ActivitiesQuery::postsForFeed(std::string("team.news")));
  ASSERT_EQ(customPage.size(), 1u);
  EXPECT_EQ(*customPage[0], *custom);
  EXPECT_EQ(sent<olvex::OlvexService_getActivities_args>("getActivities", 1).feed, "s-team.news");
}

TEST_F(FeedOperationsTest, PagesFollowTheQueryAsItWasWhenTheReadStarted) {
  std::vector<std::optional<std::string>> ids;
  // The ids are in posting order, so ids[2] is the newest; the pages below list the newest first.
  for (const char* text : {"one #odd", "two", "three #odd"}) ids.push_back(postText(text)->getId());

  auto query = ActivitiesQuery::postsForFeed(std::string("news"));
  query->withLimit(2);
  EXPECT_EQ(idsOf(read(query)), (std::vector<std::optional<std::string>>{ids[2], ids[1]}));
  // Older than "two" leaves just "one #odd".
  query->withFilter(ActivitiesQuery::Filter(ActivitiesQuery::Filter::OLDER), ids[1]);
  EXPECT_EQ(idsOf(read(query)), (std::vector<std::optional<std::string>>{ids[0]}));
  // Both "two" and "three #odd" are newer than ids[0]. With a limit of 1 the page holds ids[1],
  // the post next to the mark, and not the newest one.
  query->withFilter(ActivitiesQuery::Filter(ActivitiesQuery::Filter::NEWER), ids[0]).withLimit(1);
  EXPECT_EQ(idsOf(read(query)), (std::vector<std::optional<std::string>>{ids[1]}));

  auto tagged = ActivitiesQuery::postsForFeed(std::string("news"));
  tagged->withTags(std::vector<std::string>{"odd"}).filterByUser(me);
  auto callback = std::make_shared<AwaitedCallback<Posts>>();
  // Started by hand and not through call, which would wait for the outcome before the query could
  // be changed.
  InjectorClass::create<GetActivitiesUseCase>()->execute(tagged, callback);
  tagged->withTags(std::vector<std::string>{"none"});  // too late for the read under way
  await(callback);
  ASSERT_TRUE(callback->value);
  EXPECT_EQ(idsOf(*callback->value), (std::vector<std::optional<std::string>>{ids[2], ids[0]}));
  // The three reads above come first, so this read is the last request recorded, at index 3 when
  // none was repeated.
  const auto last = sent<olvex::OlvexService_getActivities_args>("getActivities", requestsOf("getActivities") - 1);
  EXPECT_EQ(last.query.tags, std::vector<std::string>{"odd"});
  EXPECT_EQ(last.query.userId, me);
}

TEST_F(FeedOperationsTest, CommentsLikesAndLikers) {
  const Post parent = postText("Comment on me");
  ASSERT_NE(parent, nullptr);
  // Content addressed to an activity instead of a feed goes through the same use case but is sent
  // as postComment.
  auto reply = ActivityPostContentInternal::toActivityId(parent->getId());
  reply->withText(std::string("A comment"));
  const Post comment = post(reply);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(sent<olvex::OlvexService_postComment_args>("postComment").activityId, parent->getId());

  const Posts comments = read(ActivitiesQuery::commentsToPost(parent->getId()));
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(*comments[0], *comment);
  // Reads the parent again, as the object returned by the posting call is a snapshot from before
  // the comment. The comment is newer than its parent, so it would stand first here if the feed
  // listed comments too.
  EXPECT_EQ(read(ActivitiesQuery::postsForFeed(std::string("news")))[0]->getCommentsCount(), 1);

  const auto liked = call<LikeActivityUseCase, Post>(parent->getId(), true);
  ASSERT_TRUE(liked->value);
  EXPECT_EQ((*liked->value)->getLikesCount(), 1) << "the activity after the change";
  EXPECT_TRUE((*liked->value)->isLikedByMe());

  // Offset 0 and limit 1 are the smallest values the use case accepts; the values just below them
  // are refused in a later test.
  const auto likers = call<GetActivityLikersUseCase, std::vector<std::shared_ptr<PostAuthor>>>(parent->getId(), 0, 1);
  ASSERT_TRUE(likers->value);
  ASSERT_EQ(likers->value->size(), 1u);
  EXPECT_EQ((*likers->value)[0]->getId(), me);
  const auto sentLikers = sent<olvex::OlvexService_getActivityLikers_args>("getActivityLikers");
  EXPECT_EQ(sentLikers.offset, 0);
  EXPECT_EQ(sentLikers.limit, 1);

  // The same use case with false takes the like back, and again the returned activity shows the
  // state after the change.
  const auto unliked = call<LikeActivityUseCase, Post>(parent->getId(), false);
  ASSERT_TRUE(unliked->value);
  EXPECT_EQ((*unliked->value)->getLikesCount(), 0);
  EXPECT_FALSE((*unliked->value)->isLikedByMe());
}

TEST_F(FeedOperationsTest, ReportsAndDeletionsSucceedWithoutAValue) {
  const Post mine = postText("mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(complete<ReportActivityUseCase>(mine->getId(), ReportingReason(ReportingReason::INAPPROPRIATE_CONTENT))
                  ->succeeded);
  EXPECT_TRUE(complete<ReportActivityUseCase>(mine->getId(), ReportingReason(ReportingReason::SPAM))->succeeded)
      << "the server answers false for a second report; that is still a success";
  const auto reports = server.feeds().reportsOf(*mine->getId());
  // The second report added no record: the one kept has reason 1, inappropriate content, from the
  // first call.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].reason, 1);
  // The second report still reached the server, with the value of SPAM, which is 0.
  EXPECT_EQ(sent<olvex::OlvexService_reportActivity_args>("reportActivity", 1).reportingReason, 0);

  // Posted straight into the emulator under the app's name, so the signed-in user is not its
  // author.
  const std::string appsPost = server.feeds().postAnnouncement(emulator::EmulatorServer::kDefaultAppId, "s-news",
                                                               announcementText("by the app"), {}, {});
  const auto refused = complete<DeleteActivityUseCase>(std::optional<std::string>(appsPost));
  ASSERT_TRUE(refused->failure);
  // Deleting someone else's post gives the same code as reading a post that is gone, below.
  EXPECT_EQ(refused->failure->getErrorCode(), ErrorCode::NOT_FOUND) << "only the author deletes";

  EXPECT_TRUE(complete<DeleteActivityUseCase>(mine->getId())->succeeded);
  EXPECT_FALSE(server.feeds().findActivity(*mine->getId()));
  const auto gone = call<GetActivityUseCase, Post>(mine->getId());
  ASSERT_TRUE(gone->failure);
  EXPECT_EQ(gone->failure->getErrorCode(), ErrorCode::NOT_FOUND);
}

TEST_F(FeedOperationsTest, StickyPostsAndTagsOfAFeed) {
  const auto now = std::chrono::system_clock::now();
  // The window reaches an hour to either side of now, so the announcement is sticky whenever the
  // read happens during the test.
  const std::string announcement = server.feeds().postAnnouncement(
      emulator::EmulatorServer::kDefaultAppId, "s-news", announcementText("Welcome to #news"),
      now - std::chrono::hours(1), now + std::chrono::hours(1));
  postText("Hello #newcomers #news");
  postText("#news again");

  const auto sticky = call<GetStickyActivitiesUseCase, Posts>(std::optional<std::string>("news"));
  ASSERT_TRUE(sticky->value);
  // The two posts of the user are in the same feed but are not sticky, so they must not appear
  // here.
  ASSERT_EQ(sticky->value->size(), 1u);
  const ActivityPost& pinned = *(*sticky->value)[0];
  EXPECT_EQ(pinned.getId(), announcement);
  EXPECT_LT(pinned.getStickyStart(), pinned.getStickyEnd());
  EXPECT_TRUE(sdk::usermanagement::PublicUserAccessHelper(*pinned.getAuthor()).isApp());
  EXPECT_TRUE(pinned.getAuthor()->isVerified());
  EXPECT_EQ(sent<olvex::OlvexService_getStickyActivities_args>("getStickyActivities").feed, "s-news");

  auto query = TagsQuery::tagsForFeed(std::string("news"));
  // The name goes out as typed, with its # and capitals, as the recorded arguments show; the tags
  // found come back in lower case without the #. A limit of 20 is the largest allowed.
  query->withName(std::string("#NEW")).withLimit(20);
  // Runs the same query object twice: a use case that wrote the server's name into it would send
  // "s-s-news" the second time.
  for (int run = 0; run < 2; ++run) {
    const auto found = call<FindTagsUseCase, std::vector<std::string>>(query);
    ASSERT_TRUE(found->value);
    EXPECT_EQ(*found->value, (std::vector<std::string>{"news", "newcomers"}));
  }
  ASSERT_EQ(requestsOf("findTags"), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto args = sent<olvex::OlvexService_findTags_args>("findTags", i);
    EXPECT_EQ(args.query.feedId, "s-news");
    EXPECT_EQ(args.query.name, "#NEW");
    EXPECT_EQ(args.query.limit, 20);
  }
  EXPECT_EQ(query->getFeedName(), "news") << "the caller's query keeps its public name";
}

TEST_F(FeedOperationsTest, MentioningAFriend) {
  const auto friendId = server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId;
  server.state().makeFriends(me, friendId);
  auto friends = run(layer->getFriendsReferences());
  ASSERT_EQ(friends.items.size(), 1u);
  // Takes the id as the client delivers it; the first item is itself a list, hence the two
  // indexes.
  const std::string mentioned = *friends.items[0][0]->getId();

  const Post posted = postText("Thanks @" + mentioned + "!");
  ASSERT_NE(posted, nullptr);
  ASSERT_EQ(posted->getMentions().size(), 1u);
  const Mention& mention = *posted->getMentions()[0];
  EXPECT_EQ(mention.getUserId(), mentioned);
  EXPECT_EQ(mention.getType(), std::string(MentionTypes::USER));
  // "Thanks " takes the indexes 0 to 6, so the @ is at 7.
  EXPECT_EQ(mention.getStartIndex(), 7);
  // The end is exclusive: the id starts at 8, so an id of five characters ends at 13.
  EXPECT_EQ(mention.getEndIndex(), 8 + static_cast<int32_t>(mentioned.size()));
}

TEST_F(FeedOperationsTest, RulesBrokenAtTheCallRaiseAtOnceAndSendNothing) {
  // The feed is optional so that a case can pass none at all.
  const auto tagsQuery = [](std::optional<std::string> feed, int32_t limit) {
    auto query = TagsQuery::tagsForFeed(std::move(feed));
    query->withLimit(limit);
    return query;
  };
  const auto calls = std::make_shared<int>(0);
  using Likers = std::vector<std::shared_ptr<PostAuthor>>;
  using Tags = std::vector<std::string>;
  // The queries are built inside start, so the message is caught whether building the query or
  // executing the use case raises it.
  struct Case {
    const char* function;
    std::function<void()> start;
    std::string message;
  };
  const Case cases[] = {
      {"getStickyActivities",
       [&] {
         InjectorClass::create<GetStickyActivitiesUseCase>()->execute(std::string("my feed"), counting<Posts>(calls));
       },
       kPatternMessage},
      {"getActivities",
       [&] {
         // One character over the allowed 64.
         InjectorClass::create<GetActivitiesUseCase>()->execute(ActivitiesQuery::postsForFeed(std::string(65, 'x')),
                                                                counting<Posts>(calls));
       },
       "Feed name length can not be more than 64"},
      {"getActivityLikers",
       [&] {
         // The offset and the limit are both out of range; the expected message shows that the
         // offset is checked first. The next case corrects the offset and reaches the limit check.
         InjectorClass::create<GetActivityLikersUseCase>()->execute(std::string("1"), -1, 0, counting<Likers>(calls));
       },
       "Can not create GetActivityLikersUseCase with offset less then 0"},
      {"getActivityLikers",
       [&] {
         InjectorClass::create<GetActivityLikersUseCase>()->execute(std::string("1"), 0, 0, counting<Likers>(calls));
       },
       "Can not create GetActivityLikersUseCase with limit equal or less then 0"},
      {"findTags",
       [&] {
         InjectorClass::create<FindTagsUseCase>()->execute(tagsQuery(std::string("news"), 21), counting<Tags>(calls));
       },
       "Limit can not be greater that 20"},
      {"findTags",
       [&] {
         // The name and the limit are both wrong here, and the limit is the one reported.
         InjectorClass::create<FindTagsUseCase>()->execute(tagsQuery(std::string("my feed"), 0), counting<Tags>(calls));
       },
       "Limit can not be less than or equal 0"},
      {"findTags",
       [&] { InjectorClass::create<FindTagsUseCase>()->execute(tagsQuery(std::nullopt, 20), counting<Tags>(calls)); },
       "Feed name can not be null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(test_support::illegalArgumentMessageOf(c.start), c.message);
    // Gives anything queued for the main thread the chance to run first, so that a late callback
    // would be counted.
    env.mainQueue.drain();
    EXPECT_EQ(requestsOf(c.function), 0u);
  }
  EXPECT_EQ(*calls, 0) << "no callback is called";
}

TEST_F(FeedOperationsTest, PostingRulesFailThroughTheCallbackAndAFailedUploadSendsNothing) {
  // Also checks that no value came with the failure, and returns the error for closer checks.
  const auto failure = [&](const Content& content) {
    auto outcome = call<PostActivityUseCase, Post>(content);
    EXPECT_FALSE(outcome->value);
    return outcome->failure;
  };

  auto blank = ActivityPostContentInternal::toActivityId(std::string("1"));
  // Blank text and an image of zero bytes both count as no data. Nothing is uploaded, and activity
  // "1" need not exist because the refusal comes before any request.
  blank->withText(std::string("   ")).withMediaContent(MediaContent::withImageData(std::vector<uint8_t>()));
  auto error = failure(blank);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(error->message(), "Can not post without any data.");
  EXPECT_TRUE(uploader->purposes().empty());

  // Makes the fake uploader fail with this code; the attempt is still recorded in its purposes.
  uploader->failure = ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY;
  auto image = ActivityPostContentInternal::toFeed(std::string("news"));
  image->withMediaContent(MediaContent::withImageData(uniqueBytes()));
  error = failure(image);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->getErrorCode(), ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY);
  EXPECT_EQ(uploader->purposes().size(), 1u);
  // Without the reset the next post would fail on its upload and not reach the check of the feed
  // name.
  uploader->failure.reset();

  auto badFeed = ActivityPostContentInternal::toFeed(std::string("my feed"));
  badFeed->withMediaContent(MediaContent::withImageData(uniqueBytes()));
  error = failure(badFeed);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(error->message(), kPatternMessage);
  EXPECT_EQ(uploader->purposes().size(), 2u) << "the feed name is checked after the upload";

  // With no language code even a plain text post fails, since the language is filled in for the
  // caller.
  language->setUserLanguageCode(std::nullopt);
  auto text = ActivityPostContentInternal::toActivityId(std::string("1"));
  text->withText(std::string("x"));
  error = failure(text);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "Can not call SetContentLanguageFunc with null languageCode");

  // Summed because some of the contents above are addressed to an activity and would go out as
  // comments.
  EXPECT_EQ(requestsOf("postActivity") + requestsOf("postComment"), 0u);
}

TEST_F(FeedOperationsTest, ServerRefusalsReachTheHostWithTheirCodes) {
  const Post mine = postText("x");
  ASSERT_NE(mine, nullptr);
  const auto missing = call<GetActivityUseCase, Post>(std::optional<std::string>("424242"));
  ASSERT_TRUE(missing->failure);
  EXPECT_EQ(missing->failure->getErrorCode(), ErrorCode::NOT_FOUND);

  // Banned after the first post, which the user must still be able to make.
  server.feeds().setBanned(me, true);
  auto reply = ActivityPostContentInternal::toActivityId(mine->getId());
  reply->withText(std::string("y"));
  const auto banned = call<PostActivityUseCase, Post>(reply);
  ASSERT_TRUE(banned->failure);
  EXPECT_EQ(banned->failure->getErrorCode(), ErrorCode::USER_IS_BANNED);
  // Lifted again so that the next refusal comes from the read-only feed and not from the ban.
  server.feeds().setBanned(me, false);

  server.feeds().setReadOnly(emulator::EmulatorServer::kDefaultAppId, "s-news", true);
  auto content = ActivityPostContentInternal::toFeed(std::string("news"));
  content->withText(std::string("z"));
  const auto readOnly = call<PostActivityUseCase, Post>(content);
  ASSERT_TRUE(readOnly->failure);
  EXPECT_EQ(readOnly->failure->getErrorCode(), ErrorCode::UNKNOWN);
  // The refusal arrives with the code UNKNOWN, yet the error object still has the API exception
  // type, by which a host can tell it came from the server.
  EXPECT_NE(dynamic_cast<const sdk::TellovantApiException*>(readOnly->failure.get()), nullptr);
}

TEST_F(FeedOperationsTest, APostWithoutItsAuthorFailsTheWholePageAsANullValue) {
  std::vector<olvex::THActivityPost> posts(3);
  for (size_t i = 0; i < posts.size(); ++i) {
    posts[i].__set_id(std::to_string(i + 1));
    // The content is set on all three posts, so that the author missing from the middle one, id
    // "2", is the one difference between them.
    posts[i].__set_content(olvex::THContent());
    if (i != 1) posts[i].__set_author(olvex::THPostAuthor());
  }
  olvex::OlvexService_getActivities_result result;
  result.success = posts;
  // Assigning success does not mark it as present, and the generated writer would leave the list
  // out of the reply.
  result.__isset.success = true;
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
  // Writes the envelope of a normal reply to this function, so the client decodes it without a
  // protocol error and the failure arises when the posts are converted.
  protocol.writeMessageBegin("getActivities", apache::thrift::protocol::T_REPLY, 1);
  result.write(&protocol);
  protocol.writeMessageEnd();
  // The body is well-formed Thrift despite the name of the fault; the fault is used to replace the
  // emulator's own reply, for this function alone.
  server.faults().arm(Fault::garbageBody(buffer->getBufferAsString()).forFunction("getActivities"));

  const auto page = call<GetActivitiesUseCase, Posts>(ActivitiesQuery::postsForGlobalFeed());
  EXPECT_FALSE(page->value) << "no post of the page is delivered";
  ASSERT_TRUE(page->failure);
  // One bad post fails the whole page: the two complete posts around it are not handed over as a
  // partial result.
  EXPECT_EQ(page->failure->getErrorCode(), ErrorCode::NULL_POINTER);
}

}  // namespace
}  // namespace tellovant::integration

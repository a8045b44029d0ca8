// The emulator's activity feeds through the generated client over HTTP: paging newest first around an
// activity, the author, friends and tag filters, comments, likes and likers, deletion by the author,
// reports, sticky posts and announcements, the checks of what is posted, and the tags and mentions
// found in a post's text, all scoped to the caller's app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using ::testing::ElementsAre;
using testing::errorOf;
using testing::idsOf;
using ::testing::IsEmpty;
using testing::ManualClock;
using testing::OlvexTestClient;
using Code = olvex::THErrorCode;
using Posts = std::vector<olvex::THActivityPost>;

// A second app on the same server, used to show that feeds and users of one app do not reach the
// other.
constexpr const char* kOtherApp = "other-app";
constexpr const char* kNews = "s-news";

using Account = testing::TestAccount;

olvex::THActivityPostContent content(const std::string& text, const std::string& language = "en") {
  olvex::THActivityPostContent result;
  result.__set_text(text);
  result.__set_language(language);
  return result;
}

// A limit is set every time because a query without one is refused with MissingFields.
olvex::THActivitiesQuery page(int32_t limit) {
  olvex::THActivitiesQuery query;
  query.__set_limit(limit);
  return query;
}

olvex::THActivitiesQuery olderThan(const std::string& id, int32_t limit) {
  auto query = page(limit);
  query.__set_beforeId(id);
  return query;
}

// The answer is still ordered newest first; only the choice of posts starts from the anchor and
// moves towards newer ones.
olvex::THActivitiesQuery newerThan(const std::string& id, int32_t limit) {
  auto query = page(limit);
  query.__set_afterId(id);
  return query;
}

// Runs a server on a clock the test moves, with two apps and one signed-in user. The helpers below
// go through HTTP and return what the server answered, while feeds() and server_.state() reach
// into the same server directly for what the client's calls do not cover.
class FeedsTest : public ::testing::Test {
 protected:
  // The server must be listening before the client is made, since the port is read from it, and
  // the client must exist before signUp uses it.
  FeedsTest() : server_(options()) {
    server_.start();
    AppConfig other;
    other.appId = kOtherApp;
    server_.state().addApp(other);
    client_.emplace(server_.port());
    me = signUp("Me");
  }

  // Called while server_ is being initialised, so it may use clock_, which is declared earlier,
  // but no member declared after it.
  EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.clock = clock_.clock();
    return options;
  }

  Account signUp(const std::string& displayName, const std::string& appId = EmulatorServer::kDefaultAppId) {
    return testing::signUp(client(), server_.state(), displayName, appId);
  }

  olvex::THActivityPost post(const Account& who, const std::string& text, const std::string& feed = kNews) {
    olvex::THActivityPost result;
    client()->postActivity(result, who.sessionId, feed, content(text));
    return result;
  }
  olvex::THActivityPost comment(const Account& who, const std::string& activityId, const std::string& text) {
    olvex::THActivityPost result;
    client()->postComment(result, who.sessionId, activityId, content(text));
    return result;
  }
  Posts feed(const Account& who, const olvex::THActivitiesQuery& query, const std::string& feedId = kNews) {
    Posts result;
    client()->getActivities(result, who.sessionId, feedId, query);
    return result;
  }
  Posts comments(const Account& who, const std::string& activityId, const olvex::THActivitiesQuery& query) {
    Posts result;
    client()->getComments(result, who.sessionId, activityId, query);
    return result;
  }
  olvex::THActivityPost activity(const Account& who, const std::string& activityId) {
    olvex::THActivityPost result;
    client()->getActivity(result, who.sessionId, activityId);
    return result;
  }
  olvex::THActivityPost like(const Account& who, const std::string& activityId, bool liked = true) {
    olvex::THActivityPost result;
    client()->likeActivity(result, who.sessionId, activityId, liked);
    return result;
  }
  // Without a name the query's field stays unset, which differs on the wire from an empty name;
  // the tag test passes both.
  std::vector<std::string> tags(const Account& who, const std::optional<std::string>& name, int32_t limit) {
    olvex::THTagsQuery query;
    query.__set_feedId(kNews);
    query.__set_limit(limit);
    if (name) query.__set_name(*name);
    std::vector<std::string> result;
    client()->findTags(result, who.sessionId, query);
    return result;
  }
  Posts sticky(const Account& who, const std::string& feedId = kNews) {
    Posts result;
    client()->getStickyActivities(result, who.sessionId, feedId);
    return result;
  }

  OlvexTestClient& client() { return *client_; }
  FeedStore& feeds() { return server_.feeds(); }
  // Reads the same counter the server's clock is made from, so windows set relative to it open and
  // close at exact seconds.
  std::chrono::system_clock::time_point now() const {
    return std::chrono::system_clock::time_point(std::chrono::seconds(clock_.seconds.load()));
  }

  // Declared before server_ so that it is built first and destroyed last: the server's clock
  // option comes from it.
  ManualClock clock_;
  EmulatorServer server_;
  // Optional because it can be built only once the started server has a port.
  std::optional<OlvexTestClient> client_;
  Account me;
};

TEST_F(FeedsTest, EveryFunctionChecksTheSessionFirst) {
  const std::string id = post(me, "hello").id;
  // Each entry makes one call with the session it is given. The activity id is that of an existing
  // post, so an unknown activity cannot be what causes the error.
  const std::function<void(const std::string&)> calls[] = {
      [&](auto& s) {
        Posts r;
        client()->getActivities(r, s, kNews, page(1));
      },
      [&](auto& s) {
        Posts r;
        client()->getStickyActivities(r, s, kNews);
      },
      [&](auto& s) {
        Posts r;
        client()->getComments(r, s, id, page(1));
      },
      [&](auto& s) {
        std::vector<std::string> r;
        client()->findTags(r, s, {});
      },
      [&](auto& s) {
        olvex::THActivityPost r;
        client()->getActivity(r, s, id);
      },
      [&](auto& s) {
        olvex::THActivityPost r;
        client()->postActivity(r, s, kNews, content("x"));
      },
      [&](auto& s) {
        olvex::THActivityPost r;
        client()->postComment(r, s, id, content("x"));
      },
      [&](auto& s) {
        olvex::THActivityPost r;
        client()->likeActivity(r, s, id, true);
      },
      [&](auto& s) {
        std::vector<olvex::THPostAuthor> r;
        client()->getActivityLikers(r, s, id, 0, 1);
      },
      [&](auto& s) { client()->reportActivity(s, id, 0); },
      [&](auto& s) { client()->deleteActivity(s, id); },
  };
  for (const auto& call : calls) EXPECT_EQ(errorOf([&] { call("stale"); }).errorCode, Code::InvalidSession);
  // The refused calls included a like and a deletion; the post being there with no likes shows
  // that neither took effect.
  EXPECT_TRUE(feeds().findActivity(id)) << "nothing changed";
  EXPECT_EQ(feeds().findActivity(id)->likesCount, 0);
}

TEST_F(FeedsTest, PagesComeNewestFirstAroundAnActivity) {
  std::vector<std::string> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(post(me, "post " + std::to_string(i)).id);
  // A post in another feed, newer than the five, which must not turn up in the pages below.
  post(me, "elsewhere", "g-global");

  EXPECT_EQ(idsOf(feed(me, page(2))), (std::vector<std::string>{ids[4], ids[3]}));
  EXPECT_EQ(idsOf(feed(me, page(10))), (std::vector<std::string>{ids[4], ids[3], ids[2], ids[1], ids[0]}));
  // The anchor itself is left out: before post 4 with a limit of 2 come posts 3 and 2.
  EXPECT_EQ(idsOf(feed(me, olderThan(ids[3], 2))), (std::vector<std::string>{ids[2], ids[1]}));
  EXPECT_EQ(idsOf(feed(me, olderThan(ids[0], 2))), std::vector<std::string>());
  // Posts 3, 4 and 5 are newer than the anchor, post 2. The page takes the two nearest to it, 3
  // and 4, not the newest two, and lists them as 4, 3.
  EXPECT_EQ(idsOf(feed(me, newerThan(ids[1], 2))), (std::vector<std::string>{ids[3], ids[2]})) << "the ones just newer";
  EXPECT_EQ(idsOf(feed(me, newerThan(ids[4], 2))), std::vector<std::string>());
  // A limit of zero is valid and gives an empty page, while a negative one is refused below.
  EXPECT_THAT(feed(me, page(0)), IsEmpty());
  EXPECT_EQ(feed(signUp("Other app", kOtherApp), page(10)).size(), 0u) << "each app has its own feeds";

  // Each anchor is valid by itself; having both in one query is what gets refused.
  auto both = olderThan(ids[3], 2);
  both.__set_afterId(ids[1]);
  // This activity exists, but in another feed, so as an anchor in kNews it is refused just as an
  // unknown id is.
  const std::string elsewhere = feed(me, page(1), "g-global").front().id;
  struct Refusal {
    olvex::THActivitiesQuery query;
    std::string feedId;
    Code::type code;
  };
  const Refusal refusals[] = {
      {both, kNews, Code::AFOlderXorNewer},
      {olderThan(elsewhere, 2), kNews, Code::AFInvalidOlder},
      {newerThan("no-such-id", 2), kNews, Code::AFInvalidNewer},
      {olvex::THActivitiesQuery(), kNews, Code::MissingFields},
      {page(-1), kNews, Code::EMInvalidProperties},
      {page(1), "news", Code::EMInvalidData},
      {page(1), "s-my feed", Code::EMInvalidData},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(errorOf([&] { feed(me, r.query, r.feedId); }).errorCode, r.code) << r.feedId;
  }
}

TEST_F(FeedsTest, FiltersKeepTheAuthorsFriendsOrTagsAsked) {
  const Account friendOfMine = signUp("Friend");
  const Account stranger = signUp("Stranger");
  // Makes the one friendship of the test. The friends filter then returns the friend's post and
  // leaves out both the stranger's and the caller's own.
  server_.state().makeFriends(me.userId, friendOfMine.userId);
  const std::string mine = post(me, "#cats and #dogs").id;
  const std::string friends = post(friendOfMine, "only #Cats").id;
  const std::string strangers = post(stranger, "#dogs").id;
  EXPECT_EQ(idsOf(feed(me, page(10))), (std::vector<std::string>{strangers, friends, mine}));

  auto byUser = page(10);
  byUser.__set_userId(friendOfMine.userId);
  EXPECT_EQ(idsOf(feed(me, byUser)), std::vector<std::string>{friends});
  auto byFriends = page(10);
  byFriends.__set_friendsFeed(true);
  EXPECT_EQ(idsOf(feed(me, byFriends)), std::vector<std::string>{friends});
  auto byTag = page(10);
  // Tags match whatever their case and with or without the leading '#': "#CATS" finds both "#cats"
  // and "#Cats".
  byTag.__set_tags({"#CATS"});
  EXPECT_EQ(idsOf(feed(me, byTag)), (std::vector<std::string>{friends, mine}));
  // Several tags must all be present. The friend's post has only cats and the stranger's only
  // dogs, so the caller's post alone remains.
  byTag.__set_tags({"cats", "dogs"});
  EXPECT_EQ(idsOf(feed(me, byTag)), std::vector<std::string>{mine});
  // The anchor of a page need not match the filters.
  byTag.__set_tags({"dogs"});
  // The friend's post lacks the dogs tag yet still marks the place: the caller's post is older and
  // matches, and the stranger's matches but is newer.
  byTag.__set_beforeId(friends);
  EXPECT_EQ(idsOf(feed(me, byTag)), std::vector<std::string>{mine});

  // A user of another app is refused with an error rather than answered with an empty page.
  byUser.__set_userId(signUp("Elsewhere", kOtherApp).userId);
  EXPECT_EQ(errorOf([&] { feed(me, byUser); }).errorCode, Code::AFInvalidUser);
}

TEST_F(FeedsTest, CommentsLikesAndLikers) {
  const Account ann = signUp("Ann");
  const Account bob = signUp("Bob");
  const std::string postId = post(me, "a post").id;
  const std::string first = comment(ann, postId, "first").id;
  const olvex::THActivityPost second = comment(bob, postId, "second");
  EXPECT_EQ(second.feedId, kNews) << "a comment belongs to its post's feed";
  EXPECT_EQ(activity(me, postId).commentsCount, 2);
  EXPECT_EQ(idsOf(comments(me, postId, page(10))), (std::vector<std::string>{second.id, first}));
  EXPECT_EQ(idsOf(feed(me, page(10))), std::vector<std::string>{postId}) << "comments are not posts of the feed";

  // Comments go one level deep: commenting on a comment gives the same error as commenting on an
  // unknown id.
  EXPECT_EQ(errorOf([&] { comment(me, first, "on a comment"); }).errorCode, Code::AFRelatedActivityNotFound);
  EXPECT_EQ(errorOf([&] { comment(me, "424242", "on nothing"); }).errorCode, Code::AFRelatedActivityNotFound);
  // Reading the comments of an unknown activity gives a different code from commenting on one.
  EXPECT_EQ(errorOf([&] { comments(me, "424242", page(1)); }).errorCode, Code::AFActivityNotFound);

  like(ann, postId);
  like(ann, postId);
  const olvex::THActivityPost liked = like(bob, postId);
  EXPECT_EQ(liked.likesCount, 2) << "liking twice counts once";
  // The flag is relative to the caller: true in the reply to Bob, who has just liked the post, and
  // false when its author, who has not, fetches it.
  EXPECT_TRUE(liked.likedByMe);
  EXPECT_FALSE(activity(me, postId).likedByMe);
  std::vector<olvex::THPostAuthor> likers;
  client()->getActivityLikers(likers, me.sessionId, postId, 0, 10);
  // Likers come in the order of their likes, and Ann's repeated like neither adds an entry nor
  // moves her.
  EXPECT_EQ(idsOf(likers), (std::vector<std::string>{ann.userId, bob.userId}));
  EXPECT_EQ(likers[0].displayName, "Ann");
  // The last two arguments are offset and limit: skipping one of the two likers and taking one
  // leaves Bob.
  client()->getActivityLikers(likers, me.sessionId, postId, 1, 1);
  EXPECT_EQ(idsOf(likers), std::vector<std::string>{bob.userId});

  // Taking a like back uses the same call with false; Bob's like remains, so the count falls from
  // 2 to 1.
  const olvex::THActivityPost unliked = like(ann, postId, false);
  EXPECT_EQ(unliked.likesCount, 1);
  EXPECT_FALSE(unliked.likedByMe);
  EXPECT_EQ(errorOf([&] { like(me, "424242"); }).errorCode, Code::AFActivityNotFound);
  EXPECT_EQ(errorOf([&] { client()->getActivityLikers(likers, me.sessionId, postId, -1, 1); }).errorCode,
            Code::EMInvalidProperties);
}

TEST_F(FeedsTest, OnlyTheAuthorDeletesAndAPostTakesItsCommentsAlong) {
  const Account other = signUp("Other");
  const std::string postId = post(me, "mine").id;
  const std::string theirs = comment(other, postId, "theirs").id;
  const std::string own = comment(me, postId, "own").id;

  // To someone other than the author, an existing post gives its own error code, distinct from the
  // one for an activity that is gone.
  EXPECT_EQ(errorOf([&] { client()->deleteActivity(other.sessionId, postId); }).errorCode,
            Code::AFAuthorActivityNotFound);
  EXPECT_TRUE(client()->deleteActivity(me.sessionId, own));
  // Deleting one of the two comments lowers the post's count from 2 to 1.
  EXPECT_EQ(activity(me, postId).commentsCount, 1);
  EXPECT_EQ(errorOf([&] { activity(me, own); }).errorCode, Code::AFActivityNotFound);

  EXPECT_TRUE(client()->deleteActivity(me.sessionId, postId));
  EXPECT_FALSE(feeds().findActivity(postId));
  // This comment was written by another user, so the rule that authors delete their own activities
  // does not hold it back when its post goes.
  EXPECT_FALSE(feeds().findActivity(theirs)) << "comments go with their post";
  EXPECT_EQ(errorOf([&] { client()->deleteActivity(me.sessionId, postId); }).errorCode, Code::AFActivityNotFound);
}

TEST_F(FeedsTest, ReportsAreRecordedOncePerUser) {
  const Account other = signUp("Other");
  const std::string postId = post(other, "spam spam").id;
  EXPECT_TRUE(client()->reportActivity(me.sessionId, postId, 0));
  // A repeat is answered with false, not with an error, even when it gives another reason.
  EXPECT_FALSE(client()->reportActivity(me.sessionId, postId, 1)) << "reported before";
  // The reporter here is the post's own author, whose report counts like any other.
  EXPECT_TRUE(client()->reportActivity(other.sessionId, postId, 1));
  const auto reports = feeds().reportsOf(postId);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].userId, me.userId);
  // The first report's reason is kept; the refused repeat with reason 1 did not overwrite it.
  EXPECT_EQ(reports[0].reason, 0);
  EXPECT_EQ(reports[1].reason, 1);
  // Reasons 0 and 1 were accepted above, and 2 is the first value refused.
  EXPECT_EQ(errorOf([&] { client()->reportActivity(me.sessionId, postId, 2); }).errorCode, Code::EMInvalidEnumGiven);
  EXPECT_EQ(errorOf([&] { client()->reportActivity(me.sessionId, "424242", 0); }).errorCode, Code::AFActivityNotFound);
}

// Measured from the start of the test, the pinned post is sticky from second 0 to 10 and the
// announcement from 5 to 20. The clock is read at 0, 5 and 10, so one, two and then one post are
// expected.
TEST_F(FeedsTest, StickyPostsFollowTheirWindowAndAnnouncementsComeFromTheApp) {
  const std::string pinned = post(me, "pinned").id;
  post(me, "plain");
  feeds().setSticky(pinned, now(), now() + std::chrono::seconds(10));
  // No language is set: an announcement made directly on the store is accepted without one,
  // whereas a user's post is refused.
  olvex::THActivityPostContent text;
  text.__set_text("Welcome");
  const std::string announcement = feeds().postAnnouncement(
      EmulatorServer::kDefaultAppId, kNews, text, now() + std::chrono::seconds(5), now() + std::chrono::seconds(20));

  EXPECT_EQ(idsOf(sticky(me)), std::vector<std::string>{pinned}) << "the announcement's window opens later";
  clock_.seconds += 5;
  const Posts both = sticky(me);
  EXPECT_EQ(idsOf(both), (std::vector<std::string>{announcement, pinned}));
  // At second 5 the window that began at 0 and ends at 10 lies 5 seconds to either side of the
  // clock.
  EXPECT_EQ(both[1].stickyStart, clock_.seconds - 5);
  EXPECT_EQ(both[1].stickyEnd, clock_.seconds + 5);
  // An announcement has no user behind it, so its author is filled from the app: the app's id and
  // name, marked as an app and verified.
  const olvex::THPostAuthor& app = both[0].author;
  EXPECT_EQ(app.id, EmulatorServer::kDefaultAppId);
  EXPECT_EQ(app.displayName, "Emulated app");
  EXPECT_TRUE(app.isApp);
  EXPECT_TRUE(app.verified);
  clock_.seconds += 5;
  EXPECT_EQ(idsOf(sticky(me)), std::vector<std::string>{announcement}) << "the end is excluded";
  EXPECT_THAT(sticky(me, "g-global"), IsEmpty());
  EXPECT_THAT(sticky(signUp("Elsewhere", kOtherApp)), IsEmpty());

  // These calls go straight to the store, so their failures arrive as C++ exceptions and not as
  // Thrift errors with a code.
  EXPECT_THROW(feeds().setSticky("424242", now(), now()), std::invalid_argument);
  EXPECT_THROW(feeds().postAnnouncement("no-app", kNews, text, now(), now()), std::invalid_argument);
}

TEST_F(FeedsTest, WhatIsPostedIsCheckedAndWhoPostsToo) {
  const Account banned = signUp("Banned");
  feeds().setBanned(banned.userId, true);
  feeds().setReadOnly(EmulatorServer::kDefaultAppId, "s-announcements", true);
  // The feed is read-only by now, yet the announcement goes through, since that setting holds back
  // users' posts. Its sticky window is empty, start and end being equal, but the activity exists
  // and can be commented on.
  const std::string announcementsPost =
      feeds().postAnnouncement(EmulatorServer::kDefaultAppId, "s-announcements", content("News"), now(), now());
  // Starts from content that would be accepted and changes it, so that the expected code can be
  // put down to that change.
  const auto with = [](std::function<void(olvex::THActivityPostContent&)> change) {
    olvex::THActivityPostContent c = content("text");
    change(c);
    return c;
  };
  struct Case {
    const char* name;
    olvex::THActivityPostContent content;
    Code::type code;
  };
  // The button case also empties the text, because a title without an action must not count as
  // content by itself. The language case clears the field's flag, which makes it absent from the
  // request while its value stays in the object.
  const Case cases[] = {
      {"blank text alone", content(" \n"), Code::MissingFields},
      {"half a button", with([](auto& c) {
         c.__set_text("");
         c.__set_buttonTitle("Go");
       }),
       Code::MissingFields},
      {"no language", with([](auto& c) { c.__isset.language = false; }), Code::AFInvalidLanguage},
      {"not a language code", content("text", "english"), Code::AFInvalidLanguage},
      {"an image URL of another scheme", with([](auto& c) { c.__set_imageUrl("ftp://host/x.jpg"); }),
       Code::AFInvalidImageUrl},
      {"a script as video URL", with([](auto& c) { c.__set_videoUrl("javascript:alert(1)"); }),
       Code::AFInvalidImageUrl},
  };
  for (const Case& c : cases) {
    olvex::THActivityPost r;
    EXPECT_EQ(errorOf([&] { client()->postActivity(r, me.sessionId, kNews, c.content); }).errorCode, c.code) << c.name;
  }
  olvex::THActivityPost accepted;
  // The counterpart of the refusals: a button with both title and action stands in for the text,
  // the URL's scheme may be in upper case, and a language may carry a region.
  client()->postActivity(accepted, me.sessionId, kNews, with([](auto& c) {
                           c.__set_text("");
                           c.__set_buttonTitle("Go");
                           c.__set_buttonAction("go://");
                           c.__set_imageUrl("HTTPS://cdn/x.jpg");
                           c.__set_language("pt-br");
                         }));
  EXPECT_EQ(accepted.content.button.buttonAction, "go://");
  // The URL comes back as it was sent, its scheme not turned into lower case.
  EXPECT_EQ(accepted.content.imageUrl, "HTTPS://cdn/x.jpg");

  EXPECT_EQ(errorOf([&] { post(banned, "hi"); }).errorCode, Code::AFBanForbidden);
  // The ban covers comments as well as posts, unlike the read-only setting, which leaves comments
  // open.
  EXPECT_EQ(errorOf([&] { comment(banned, accepted.id, "hi"); }).errorCode, Code::AFBanForbidden);
  EXPECT_EQ(errorOf([&] { post(me, "hi", "s-announcements"); }).errorCode, Code::AFNotEnoughPermissions);
  EXPECT_EQ(comment(me, announcementsPost, "Thanks!").feedId, "s-announcements") << "comments stay open";
  feeds().setBanned(banned.userId, false);
  // Lifting the ban takes effect with the same session; no new sign-in is needed.
  EXPECT_FALSE(post(banned, "back").id.empty());
}

TEST_F(FeedsTest, TagsAndMentionsComeFromTheText) {
  const Account friendOfMine = signUp("Friend");
  const std::string outsider = signUp("Elsewhere", kOtherApp).userId;
  // The emoji takes two UTF-16 code units; "a@…" and an id of another app's user are no mentions.
  const std::string text = "\xF0\x9F\x98\x80 @" + friendOfMine.userId + "! a@" + friendOfMine.userId + " @" + outsider +
                           " #Cats #cats #dogs x#no";
  const olvex::THActivityPost posted = post(me, text);
  ASSERT_EQ(posted.mentions.size(), 1u);
  const olvex::THMention& mention = posted.mentions[0];
  EXPECT_EQ(mention.userId, friendOfMine.userId);
  EXPECT_EQ(mention.type, "user");
  // Two code units for the emoji and one for the space put the '@' at index 3.
  EXPECT_EQ(mention.startIdx, 3);
  // The end is exclusive: the start, plus one for the '@', plus the length of the id. The "!" that
  // follows is not part of the mention.
  EXPECT_EQ(mention.endIdx, 3 + 1 + static_cast<int32_t>(friendOfMine.userId.size()));
  post(me, "more #dogs and #catalog");
  comment(me, posted.id, "#comment tags are not the feed's");

  // "dogs" occurs in both posts, "catalog" and "cats" in one each. "#Cats #cats" comes out as a
  // single lower-case entry, and neither "x#no", whose '#' stands inside a word, nor the comment's
  // tag is listed.
  EXPECT_EQ(tags(me, std::nullopt, 5), (std::vector<std::string>{"dogs", "catalog", "cats"}));
  // The name is matched as a prefix, ignoring its '#' and its case, so "#CA" finds both "catalog"
  // and "cats" but not "dogs".
  EXPECT_EQ(tags(me, "#CA", 5), (std::vector<std::string>{"catalog", "cats"}));
  // An empty name filters nothing out; the limit of 1 is what cuts the list.
  EXPECT_EQ(tags(me, "", 1), std::vector<std::string>{"dogs"});
  EXPECT_THAT(tags(me, "x", 5), IsEmpty());
  EXPECT_EQ(errorOf([&] { tags(me, "", -1); }).errorCode, Code::EMInvalidProperties);
}

TEST_F(FeedsTest, AuthorsAreShownAsTheyAreNow) {
  const std::string postId = post(me, "hello").id;
  olvex::THPrivateUser update;
  update.__set_displayName("Renamed");
  update.__set_avatarUrl("https://a/me.png");
  update.__set_publicProperties({{"color", "blue"}});
  // The profile changes after the post was made, so an author copied into the post at that time
  // would still show the old name.
  server_.state().updateUserById(me.userId, update);
  const olvex::THPostAuthor author = activity(me, postId).author;
  EXPECT_EQ(author.id, me.userId);
  EXPECT_EQ(author.displayName, "Renamed");
  EXPECT_EQ(author.avatarUrl, "https://a/me.png");
  EXPECT_EQ(author.publicProperties.at("color"), "blue");
  // A user's post is not marked as an app's, in contrast to an announcement.
  EXPECT_FALSE(author.isApp);
}

}  // namespace
}  // namespace tellovant::emulator

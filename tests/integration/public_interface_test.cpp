// A host app's road through the public classes against the emulator over real HTTP: the library is
// registered as at start-up, pointed at the emulator, initialised from an app id, and then used as a
// host uses it (its user, a friend, the global feed, notifications), every answer arriving on the main
// thread.
#include <gtest/gtest.h>
#include <httplib.h>
#include <tellovant/tellovant.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/emulator_server.h"
#include "hostkit/activity_view_controller.h"
#include "hostkit/application.h"
#include "hostkit/main_queue.h"
#include "hostkit/message_compose_view_controller.h"
#include "hostkit/network_reachability.h"
#include "hostkit/url_opener.h"
#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "tests/integration/emulator_endpoint.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/sample_images.h"
#include "tests/support/temporary_app_container.h"

namespace public_interface_test {

using namespace tellovant;
using hostkit::NetworkReachability;

// SetUp registers this id with the emulator and the tests initialise with the same one, so the
// server knows the app they sign in to.
constexpr const char* kAppId = "public-road-app";

// Runs the public, process-wide API on the test's own thread. Answers arrive through the main
// queue, which moves only while a test pumps it, so each asynchronous call is followed by a
// runUntil on a flag or value that its block sets. SetUp replaces process-wide state
// (reachability, component factory) and TearDown puts it back, so that tests do not affect each
// other.
class PublicInterfaceTest : public ::testing::Test {
 protected:
  // The order matters: the queue is bound and emptied before anything can post to it, the server
  // runs and knows the app before the library is pointed at it, and a test initialises the library
  // only after all of this.
  void SetUp() override {
    queue.bindToCurrentThread();
    // Blocks left by an earlier test would otherwise run inside this one.
    queue.drain();
    // Reachability is fixed to Wi-Fi, so the result does not depend on the network of the machine
    // running the tests.
    NetworkReachability::setStatusOverride(NetworkReachability::Status::ReachableViaWiFi);
    server.start();
    emulator::AppConfig config;
    config.appId = kAppId;
    server.state().addApp(config);

    // As at start-up, then pointed at the emulator over plain HTTP.
    integration::pointAtEmulator(*ios::TellovantComponentHelper::registerComponents(), server);
    // The call hands back the factory that was set before; it is kept so that TearDown can restore
    // it.
    previousFactory = ios::TellovantInternalHolder::setFactory(nullptr);
  }
  // The scripted user goes first, since its block may refer to locals of a test body that has
  // already ended. The queue is then pumped while the server and the container still exist, and
  // only after that are the factory and the reachability restored.
  void TearDown() override {
    hostkit::ViewController::setScriptedUser(nullptr);
    hostkit::UrlOpener::shared().reset();
    // The condition never holds, so this runs whatever still arrives for 50 ms and then stops.
    queue.runUntil([] { return false; }, std::chrono::milliseconds(50));
    ios::TellovantInternalHolder::setFactory(previousFactory);
    NetworkReachability::setStatusOverride(std::nullopt);
  }

  // Runs the main thread until `done` holds; fails the test after a generous time-out.
  void runUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(queue.runUntil(done, std::chrono::seconds(20))) << "timed out waiting on the main thread";
  }
  // Sends an invite without content through `channel` and answers how it ended: "sent", "cancelled" or
  // "failed: " and the error's description.
  std::string sendInvite(const std::string& channel) {
    auto outcome = std::make_shared<std::optional<std::string>>();  // outlives a send that times out
    Tellovant::sendInviteWithChannelId(
        channel, [outcome] { *outcome = "sent"; }, [outcome] { *outcome = "cancelled"; },
        [outcome](const Error& error) { *outcome = "failed: " + error.localizedDescription(); });
    runUntil([&] { return outcome->has_value(); });
    // A time-out leaves only runUntil, not this function, so the value may still be absent here;
    // "no answer" then shows up in the caller's comparison.
    return outcome->value_or("no answer");
  }
  // A failure block that fails the test.
  TellovantErrorBlock unexpected(const std::string& what) {
    // Holds its own copy of the label, because the block may run long after the caller's string is
    // gone.
    return [what](const Error& error) {
      ADD_FAILURE() << what << ": " << error.code() << " " << error.localizedDescription();
    };
  }

  // Declared before the server and therefore destroyed after it, so the app's container outlasts
  // everything the fixture owns.
  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& queue = hostkit::MainQueue::main();
  emulator::EmulatorServer server;
  ios::TellovantInternalHolder::Factory previousFactory;
};

TEST_F(PublicInterfaceTest, AHostInitialisesChangesItsUserMakesAFriendPostsAndSendsAndReadsNotifications) {
  bool ready = false;
  Tellovant::executeWhenInitialized([&] { ready = true; });
  Tellovant::initWithAppId(kAppId);
  runUntil([&] { return ready; });
  ASSERT_TRUE(Tellovant::isInitialized());
  const auto me = TellovantUser::userId();
  // Checked at once, since the id is dereferenced in the server lookups below.
  ASSERT_TRUE(me.has_value());
  EXPECT_TRUE(TellovantUser::isAnonymous());

  // User details reach the server and the current user.
  bool renamed = false;
  TellovantUser::setDisplayName(
      "Ann", [&] { renamed = true; }, unexpected("display name"));
  runUntil([&] { return renamed; });
  // Checked on both sides: here the library's current user, and next the server's record of the
  // same user.
  EXPECT_EQ(TellovantUser::displayName(), "Ann");
  EXPECT_EQ(server.state().findAppUser(kAppId, *me)->displayName, "Ann");

  // A friend, seen in the friends list as a public user.
  const auto bo = server.state().createUser(kAppId).userId;
  // Optional, so that "not answered yet" differs from a count of 0.
  std::optional<int32_t> friends;
  TellovantUser::addFriend(
      bo, [&](int32_t count) { friends = count; }, unexpected("add friend"));
  runUntil([&] { return friends.has_value(); });
  EXPECT_EQ(friends, 1);
  // Adding a user who befriended us first changes nothing, and answers the friends count still.
  const auto cy = server.state().createUser(kAppId).userId;
  // Makes the friendship on the server before the client asks for it, so the following addFriend
  // meets one that already exists.
  server.state().makeFriends(cy, *me);
  // Without the reset the old count of 1 would end the next wait at once, before the second answer
  // arrived.
  friends.reset();
  TellovantUser::addFriend(
      cy, [&](int32_t count) { friends = count; }, unexpected("add friend"));
  runUntil([&] { return friends.has_value(); });
  // Bo and Cy: the friendship that already existed is counted once.
  EXPECT_EQ(friends, 2);
  std::vector<std::shared_ptr<TellovantPublicUser>> list;
  // A flag of its own, because an empty list is a possible answer and could not be told from no
  // answer.
  bool listed = false;
  TellovantUser::friendsWithOffset(
      0, 10,
      [&](std::vector<std::shared_ptr<TellovantPublicUser>> result) {
        list = std::move(result);
        listed = true;
      },
      unexpected("friends"));
  runUntil([&] { return listed; });
  ASSERT_EQ(list.size(), 2u);
  // The list comes in the order in which the friendships were made.
  EXPECT_EQ(list[0]->userId(), bo);
  EXPECT_EQ(list[1]->userId(), cy);

  // A post to the global feed, read back from the feed with its author, and the app's announcement.
  auto content = std::make_shared<TellovantActivityPostContent>();
  content->setText("Hello from Ann");
  content->setButtonTitle("Open");
  content->setButtonAction("shop://item/7");
  std::shared_ptr<TellovantActivityPost> posted;
  Tellovant::postActivityToGlobalFeed(
      content, [&](std::shared_ptr<TellovantActivityPost> post) { posted = std::move(post); }, unexpected("post"));
  runUntil([&] { return posted != nullptr; });
  EXPECT_EQ(posted->text(), "Hello from Ann");
  EXPECT_EQ(posted->buttonTitle(), "Open");
  EXPECT_EQ(posted->buttonAction(), "shop://item/7");
  std::optional<Tellovant::Posts> feed;
  Tellovant::activitiesWithQuery(
      TellovantActivitiesQuery::postsForGlobalFeed(), [&](Tellovant::Posts posts) { feed = std::move(posts); },
      unexpected("feed"));
  runUntil([&] { return feed.has_value(); });
  ASSERT_EQ(feed->size(), 1u);
  // The same id in the answer to the post and in the feed shows that both describe one stored
  // activity.
  EXPECT_EQ((*feed)[0]->activityId(), posted->activityId());
  ASSERT_NE((*feed)[0]->author(), nullptr);
  EXPECT_EQ((*feed)[0]->author()->userId(), me);
  EXPECT_EQ((*feed)[0]->author()->displayName(), "Ann");

  std::shared_ptr<TellovantActivityPost> likedPost;
  Tellovant::likeActivityWithId(
      posted->activityId(), true, [&](std::shared_ptr<TellovantActivityPost> post) { likedPost = std::move(post); },
      unexpected("like"));
  runUntil([&] { return likedPost != nullptr; });
  EXPECT_EQ(likedPost->likesCount(), 1);
  std::optional<std::vector<std::shared_ptr<TellovantPublicUser>>> likers;
  Tellovant::activityLikers(
      posted->activityId(), 0, 10,
      [&](std::vector<std::shared_ptr<TellovantPublicUser>> users) { likers = std::move(users); },
      unexpected("likers"));
  runUntil([&] { return likers.has_value(); });
  ASSERT_EQ(likers->size(), 1u);
  EXPECT_EQ((*likers)[0]->userId(), me);

  // One instant serves for the announcement's window, from an hour before to an hour after, and
  // for the stickiness check below, so the time the calls take cannot change the result.
  const auto now = std::chrono::system_clock::now();
  olvex::THActivityPostContent welcome;
  welcome.__set_text("Welcome");
  const auto announcementId = server.feeds().postAnnouncement(kAppId, std::string(Tellovant_ActivityFeed_GlobalFeed),
                                                              welcome, now - std::chrono::hours(1),
                                                              now + std::chrono::hours(1));
  std::optional<Tellovant::Posts> announcements;
  Tellovant::announcementsForGlobalFeedWithSuccess([&](Tellovant::Posts posts) { announcements = std::move(posts); },
                                                   unexpected("announcements"));
  runUntil([&] { return announcements.has_value(); });
  ASSERT_EQ(announcements->size(), 1u);
  EXPECT_EQ((*announcements)[0]->activityId(), announcementId);
  EXPECT_TRUE((*announcements)[0]->isStickyAt(now));

  // A notification sent to the friend, and one the server made for this user, read from the inbox.
  std::shared_ptr<TellovantNotificationsSummary> summary;
  TellovantUser::sendNotification(
      TellovantIds{bo}, TellovantNotificationContent::withText("Hi [RECEIVER_DISPLAY_NAME]"),
      [&](std::shared_ptr<TellovantNotificationsSummary> sent) { summary = std::move(sent); },
      unexpected("send notification"));
  runUntil([&] { return summary != nullptr; });
  // One recipient was named, so one successful send is expected.
  EXPECT_EQ(summary->successfullySentCount(), 1);

  // Made directly on the server in its raw form, so that the inbox check covers the translation:
  // action type 2 must come back as ActionOpenActivity, and the "$activity_id" argument under the
  // public key for an activity id.
  olvex::THNotification liked;
  liked.__set_type(1);
  liked.__set_title("Liked");
  liked.__set_text("Bo liked your post");
  liked.__set_actionType(2);
  liked.__set_actionsArgs({{"$activity_id", "a-1"}});
  const auto likedId = server.notifications().notifyUser(*me, liked);
  std::optional<std::vector<std::shared_ptr<TellovantNotification>>> inbox;
  TellovantUser::notificationsWithQuery(
      TellovantNotificationsQuery::unread(),
      [&](std::vector<std::shared_ptr<TellovantNotification>> result) { inbox = std::move(result); },
      unexpected("inbox"));
  runUntil([&] { return inbox.has_value(); });
  // Only the server's notification is expected; the one sent above went to Bo and belongs to his
  // inbox.
  ASSERT_EQ(inbox->size(), 1u);
  EXPECT_EQ((*inbox)[0]->notificationId(), likedId);
  EXPECT_EQ((*inbox)[0]->action(), TellovantNotification::ActionOpenActivity);
  EXPECT_EQ((*inbox)[0]->actionData(),
            (TellovantDictionary{{std::string(TellovantNotificationKey_OpenActivity_ActivityId), "a-1"}}));
}

// The upload carries no session, so the server's expiring every session must not stop a picture post:
// the upload goes through for the user who signed in, and the post renews the session.
TEST_F(PublicInterfaceTest, APicturePostAfterTheServerExpiredEverySessionIsUploadedAndPosted) {
  test_support::ScopedFakeSleeper sleeper;  // the readiness check's waits
  bool ready = false;
  Tellovant::executeWhenInitialized([&] { ready = true; });
  Tellovant::initWithAppId(kAppId);
  runUntil([&] { return ready; });
  // Done after initialisation, so the library still holds a session that the server no longer
  // accepts.
  server.state().expireAllSessions();

  auto content = std::make_shared<TellovantActivityPostContent>();
  content->setText("Level 2");
  content->setImage(Image::imageWithData(test_support::samplePng(9)));
  std::shared_ptr<TellovantActivityPost> posted;
  // Failures are collected here instead of using unexpected(), so the wait ends on either outcome
  // and a failed post shows its error at once rather than after the 20-second time-out.
  std::optional<std::string> failed;
  Tellovant::postActivityToGlobalFeed(
      content, [&](std::shared_ptr<TellovantActivityPost> post) { posted = std::move(post); },
      [&](const Error& error) { failed = std::to_string(error.code()) + " " + error.localizedDescription(); });
  runUntil([&] { return posted != nullptr || failed.has_value(); });
  // The message is evaluated only when the assertion fails, and in that case the optional holds a
  // value.
  ASSERT_FALSE(failed.has_value()) << *failed;
  ASSERT_TRUE(posted->imageUrl().has_value());
  ASSERT_TRUE(posted->imageUrl()->starts_with(server.baseUrl() + "/media/")) << *posted->imageUrl();
  // The client already knows host and port, so the base address is cut off and only the path is
  // requested.
  const auto picture = httplib::Client("127.0.0.1", server.port()).Get(posted->imageUrl()->substr(server.baseUrl().size()));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  // These are the first four bytes of the PNG signature. The hex escape ends after 89 because P is
  // not a hex digit.
  EXPECT_TRUE(picture->body.starts_with("\x89PNG")) << "served as uploaded";
  // Skips the base address and the 7 characters of "/media/"; the 32 characters that follow are
  // the id under which the server keeps the upload.
  const auto upload = server.uploads().find(posted->imageUrl()->substr(server.baseUrl().size() + 7, 32));
  ASSERT_TRUE(upload.has_value());
  // The upload is credited to the signed-in user although it was sent without a session.
  EXPECT_EQ(upload->metadata.at("owner"), TellovantUser::userId());
  EXPECT_EQ(server.state().openSessions(), 1u) << "the post signed in again";
}

TEST_F(PublicInterfaceTest, AnInviteGoesThroughTheBuiltInChannelsToAUserScriptedAsAHostAppWithoutAPersonWould) {
  // Whoever is shown a message composer sends it; the share sheet is closed without sharing.
  std::optional<std::string> composed;
  // Called with each view controller that is shown, and tells them apart by type. The message body
  // is copied before the composer is finished.
  hostkit::ViewController::setScriptedUser([&](const std::shared_ptr<hostkit::ViewController>& shown) {
    if (auto message = std::dynamic_pointer_cast<hostkit::MessageComposeViewController>(shown)) {
      composed = message->body();
      message->userFinishes(hostkit::MessageComposeResult::Sent);
    } else if (auto sheet = std::dynamic_pointer_cast<hostkit::ActivityViewController>(shown)) {
      sheet->userCancels();
    }
  });
  bool ready = false;
  Tellovant::executeWhenInitialized([&] { ready = true; });
  Tellovant::initWithAppId(kAppId);
  runUntil([&] { return ready; });
  const auto me = TellovantUser::userId();
  ASSERT_TRUE(me.has_value());
  ASSERT_TRUE(Tellovant::isInviteChannelAvailable("sms"));

  EXPECT_EQ(sendInvite("sms"), "sent");
  // Looked up on the server for this app and user: the one SMS invite must have created exactly
  // one link, and the composed text must contain its address.
  const auto links = server.invites().linksOf(kAppId, *me);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].channelId, "sms");
  ASSERT_TRUE(composed.has_value());
  EXPECT_NE(composed->find(links[0].url), std::string::npos) << *composed;

  // The share sheet is the controller that the script closes, so the same helper now reports a
  // cancellation instead of a send.
  EXPECT_EQ(sendInvite("nativeshare"), "cancelled");
}

// Sets three channels that differ in little but their URL template and expects only the one with
// an allowed scheme to be offered. The property list and the server's channels are put in place
// before the library is initialised.
TEST_F(PublicInterfaceTest, AChannelWhoseTemplateIsNoURLTheAppMayOpenIsNeitherOfferedNorOpened) {
  // Channels of the server opened by URL: the app allows the "whatsapp" scheme besides the web's.
  app.replaceInfoPlist(R"(<plist version="1.0"><dict>
    <key>CFBundleIdentifier</key><string>com.example.testapp</string>
    <key>LSApplicationQueriesSchemes</key><array><string>whatsapp</string></array>
  </dict></plist>)");
  std::vector<olvex::THInviteProvider> channels;
  for (const auto& [id, urlScheme] : {std::pair{"script", "javascript:alert([APP_INVITE_TEXT])"},
                                      std::pair{"file", "file:///etc/passwd?x=[APP_INVITE_TEXT]"},
                                      std::pair{"whatsapp", "whatsapp://send?text=[APP_INVITE_TEXT]"}}) {
    olvex::THInviteProperties properties;
    properties.__set_urlScheme(urlScheme);
    auto& channel = channels.emplace_back();
    channel.__set_providerId(id);
    channel.__set_name({{"en", id}});
    channel.__set_os(olvex::THDeviceOs::IOS);
    channel.__set_enabled(true);
    channel.__set_properties(properties);
    channel.__set_inviteContent({});
  }
  server.invites().setInviteChannels(kAppId, channels);
  // Since the application would answer any of these schemes, a refusal below must come from the
  // library's own check and not from a URL that nobody handles.
  const auto application = hostkit::Application::create();  // answers every URL with a scheme
  bool ready = false;
  Tellovant::executeWhenInitialized([&] { ready = true; });
  Tellovant::initWithAppId(kAppId);
  runUntil([&] { return ready; });

  for (const std::string refused : {"script", "file"}) {
    EXPECT_FALSE(Tellovant::isInviteChannelAvailable(refused)) << refused;
    // Sending is tried even though the channel is reported as unavailable, so the send path has to
    // refuse by itself, for example with "Invite channel [script] is not available."
    EXPECT_EQ(sendInvite(refused), "failed: Invite channel [" + refused + "] is not available.");
  }
  // Covers both refused channels: neither attempt handed a URL to the opener.
  EXPECT_EQ(hostkit::UrlOpener::shared().openedUrls(), std::vector<std::string>{});

  // The allowed one opens the other app (its success is told when the app is active again).
  EXPECT_TRUE(Tellovant::isInviteChannelAvailable("whatsapp"));
  // sendInvite() is not used here because it waits for an outcome, and success is told only once
  // the app is active again. The wait below therefore looks for the opened URL.
  Tellovant::sendInviteWithChannelId(
      "whatsapp", [] {}, [] { ADD_FAILURE() << "cancelled"; }, unexpected("whatsapp"));
  runUntil([] { return !hostkit::UrlOpener::shared().openedUrls().empty(); });
  const auto opened = hostkit::UrlOpener::shared().openedUrls();
  ASSERT_EQ(opened.size(), 1u);
  // rfind from position 0 can match only at the start, so this is a prefix test; the invite text
  // after it is not compared.
  EXPECT_EQ(opened[0].rfind("whatsapp://send?text=", 0), 0u) << opened[0];
}

TEST_F(PublicInterfaceTest, AfterAResetTheLibraryIsNotInitialisedAndTheEarlierHandlerIsGone) {
  bool ready = false;
  Tellovant::executeWhenInitialized([&] { ready = true; });
  Tellovant::initWithAppId(kAppId);
  runUntil([&] { return ready; });
  // Counts calls to the handler installed before the reset; it must still be 0 at the end.
  int handled = 0;
  ASSERT_TRUE(Tellovant::setGlobalErrorHandler([&](const Error&) { ++handled; }));

  Tellovant::reset();
  EXPECT_FALSE(Tellovant::isInitialized());
  bool failed = false;
  // Provokes an error after the reset. The call's own failure block must receive it, and waiting
  // for that block gives the earlier handler its chance to run before the count is checked.
  TellovantUser::addFriend(std::nullopt, nullptr, [&](const Error&) { failed = true; });
  runUntil([&] { return failed; });
  EXPECT_EQ(handled, 0);
}

}  // namespace public_interface_test

/*
 * Drives the bridge between the host app's calls and the shared SDK, without initialising the
 * library. Calls with missing arguments are refused with an error that goes to the call's failure
 * block, if there is one, and to the global error handler. Errors can arrive through the main
 * queue, so the tests bind that queue to their own thread and drain it before they look at
 * results. The last tests need no bridge: they check how invite contents, link parameters and post
 * contents are converted into the shared SDK's types.
 */
#include "ios-library/Internal/tellovant_internal.h"

#include <gtest/gtest.h>
#include <tellovant/constants.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "ios-library/Activities/tellovant_feed_shared.h"
#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "ios-library/Internal/tellovant_internal_conversions.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "ios-library/Invites/Plugins/tellovant_message_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_shared_invite_channel_plugin.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/internal/mediaupload/media_type.h"
#include "tests/support/sample_images.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant_internal_test {

using namespace tellovant;
using namespace tellovant::ios;
using hostkit::NetworkReachability;
using sdk::invites::LinkParams;

// A bridge over the components the library registers, in a fresh app; the library is not initialised.
class TellovantInternalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue.bindToCurrentThread();
    // Runs whatever an earlier test left queued, so that it can't reach this test's handler or
    // upset its counts.
    queue.drain();
    // Fixes the reported network state, so the results don't depend on the machine the tests run
    // on.
    NetworkReachability::setStatusOverride(NetworkReachability::Status::ReachableViaWiFi);
    // Comes before the bridge is made, because a new bridge puts its invite plugins into a
    // repository it gets from these components.
    TellovantComponentHelper::registerComponents();
    bridge = TellovantInternal::create();
    // The holder must hand out this same bridge, so that code asking the holder and code using the
    // fixture meet one object.
    previousFactory = TellovantInternalHolder::setFactory([this] { return bridge; });
    // Collects the text of each globally reported error in order of arrival, which lets the tests
    // compare both number and sequence.
    bridge->setGlobalErrorHandler([this](const Error& error) { handled.push_back(error.localizedDescription()); });
  }
  void TearDown() override {
    // Drained first, while the bridge and the list of handled errors still exist, since a queued
    // error would be written into this fixture.
    queue.drain();
    TellovantInternalHolder::setFactory(previousFactory);
    NetworkReachability::setStatusOverride(std::nullopt);
  }

  // The description of the error the operation hands its failure block (after the main queue ran).
  std::string failureOf(const std::function<void(TellovantErrorBlock)>& operation) {
    // Returned unchanged if the failure block never runs, so a call that wrongly succeeds shows up
    // as a plain text mismatch.
    std::string description = "no failure";
    operation([&](const Error& error) {
      EXPECT_EQ(error.code(), Tellovant_ErrorCode_IllegalArgument);
      description = error.localizedDescription();
    });
    // Must happen before returning, because the block writes into a local variable that a later
    // answer would no longer find.
    queue.drain();
    return description;
  }

  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& queue = hostkit::MainQueue::main();
  std::shared_ptr<TellovantInternal> bridge;
  std::vector<std::string> handled;
  TellovantInternalHolder::Factory previousFactory;
};

TEST_F(TellovantInternalTest, ANewBridgeRegistersTheBuiltInInviteChannelPlugins) {
  const auto plugins = TellovantInjector::defaultInjector().getComponentResolver()->getRepository<sdk::invites::InvitesAppRepo>();
  for (const char* channelId : {"email", "sms", "nativeshare", "generic"}) {
    // The repository holds the shared wrapper, not the host-side plugin; the cast checks the
    // wrapper and plugin() below reaches the one inside.
    const auto plugin = std::dynamic_pointer_cast<TellovantSharedInviteChannelPlugin>(plugins->getInviteChannelPlugin(channelId));
    ASSERT_NE(plugin, nullptr) << channelId;
  }
  const auto sms = std::dynamic_pointer_cast<TellovantSharedInviteChannelPlugin>(plugins->getInviteChannelPlugin("sms"));
  EXPECT_NE(std::dynamic_pointer_cast<TellovantMessageInviteChannelPlugin>(sms->plugin()), nullptr);

  // The host's own plugin replaces the built-in one of its channel; an id that is no channel's is refused.
  std::shared_ptr<TellovantInviteChannelPlugin> own = std::make_shared<TellovantMessageInviteChannelPlugin>();
  // Registering wraps the host's plugin again, so the next check compares the inner pointer and
  // not the wrapper.
  EXPECT_TRUE(bridge->registerInviteChannelPlugin(own, "sms"));
  EXPECT_EQ(std::dynamic_pointer_cast<TellovantSharedInviteChannelPlugin>(plugins->getInviteChannelPlugin("sms"))->plugin(),
            own);
  // A refusal is told twice: at once through the result false, and through the error handler once
  // the queue has run.
  EXPECT_FALSE(bridge->registerInviteChannelPlugin(own, "no-such-channel"));
  EXPECT_FALSE(bridge->registerInviteChannelPlugin(nullptr, "sms"));
  queue.drain();
  EXPECT_EQ(handled.size(), 2u) << "both refusals reach the global error handler";
}

// The library isn't initialised here, so getting the argument's own message proves that arguments
// are checked before the initialisation state.
TEST_F(TellovantInternalTest, AMissingArgumentFailsWithItsLabelBeforeAnythingElseIsChecked) {
  const TellovantBlock done = [] {};
  const TellovantResultBlock<int32_t> count = [](int32_t) {};
  const auto query = TellovantUsersQuery::usersByDisplayName("an");
  const auto identity = TellovantAuthIdentity::facebookIdentityWithAccessToken("t");
  const TellovantIds ids{"1"};
  const auto content = std::make_shared<TellovantActivityPostContent>();
  const TellovantResultBlock<std::shared_ptr<TellovantActivityPost>> post =
      [](std::shared_ptr<TellovantActivityPost>) {};
  using Failure = TellovantErrorBlock;
  // Rows with several missing arguments pin the order of the checks. usersWithIds lacks ids,
  // provider and success block but names the ids, and postActivity names the content before the
  // feed. The order differs between calls: findUsers asks for the query first, findTags for the
  // success callback. A changed order would give the host another message for the same mistake.
  const std::vector<std::pair<std::function<void(Failure)>, std::string>> table{
      {[&](Failure f) { bridge->addFriend(std::nullopt, count, f); }, "UserID can not be nil"},
      {[&](Failure f) { bridge->addFriend("7", nullptr, f); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->addFriendsWithIds(std::nullopt, "facebook", count, f); },
       "ProviderUserIds can not be nil"},
      {[&](Failure f) { bridge->removeFriendsWithIds(ids, std::nullopt, count, f); }, "ProviderId can not be nil"},
      {[&](Failure f) { bridge->setFriendsWithIds(std::nullopt, done, f); }, "UserIds can not be nil"},
      {[&](Failure f) { bridge->usersWithIds(std::nullopt, std::nullopt, nullptr, f); },
       "Provider user id can not be nil"},
      {[&](Failure f) { bridge->userWithId("fb-1", std::nullopt, nullptr, f); }, "Provider id can not be nil"},
      {[&](Failure f) { bridge->findUsers(nullptr, f, nullptr); }, "Query can not be nil"},
      {[&](Failure f) { bridge->findUsers(query, f, nullptr); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->setPublicPropertyValue(std::nullopt, std::nullopt, done, f); },
       "Public property key can not be nil"},
      {[&](Failure f) { bridge->setPublicPropertyValue(std::nullopt, "k", done, f); },
       "Public property value can not be nil"},
      {[&](Failure f) { bridge->removePrivatePropertyForKey(std::nullopt, done, f); },
       "Private property key can not be nil"},
      {[&](Failure f) { bridge->setDisplayName("Bo", nullptr, f); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->setAvatar(nullptr, done, f); }, "User avatar image can not be nil"},
      {[&](Failure f) { bridge->addAuthIdentity(identity, done, nullptr, f); }, "Conflict callback can not be nil"},
      {[&](Failure f) { bridge->sendInviteWithChannelId("sms", nullptr, std::nullopt, done, nullptr, f); },
       "Cancel callback can not be nil"},
      {[&](Failure f) { bridge->notificationsCountWithQuery(nullptr, nullptr, f); }, "Query can not be nil"},
      {[&](Failure f) { bridge->setNotificationsRead(std::nullopt, true, done, f); }, "Notifications can not be nil"},
      {[&](Failure f) { bridge->trackPurchaseData(nullptr, nullptr, f); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->referredUsersWithSuccess(nullptr, f); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->stickyActivitiesForFeed("news", nullptr, f); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->postActivity(nullptr, std::nullopt, post, f); }, "Activity content can not be nil"},
      {[&](Failure f) { bridge->postActivity(content, std::nullopt, post, f); }, "Feed name can not be nil"},
      {[&](Failure f) { bridge->postComment(nullptr, std::nullopt, post, f); }, "Comment content can not be nil"},
      {[&](Failure f) { bridge->findTags(nullptr, nullptr, f); }, "Success callback can not be nil"},
      {[&](Failure f) { bridge->findTags(nullptr, [](std::vector<std::string>) {}, f); }, "Query can not be nil"},
  };
  for (const auto& [operation, expected] : table) EXPECT_EQ(failureOf(operation), expected);
  // One global report for each row shows that a failure block doesn't replace the global handler
  // and that no error is reported twice.
  EXPECT_EQ(handled.size(), table.size());
}

TEST_F(TellovantInternalTest, WithoutAFailureBlockTheErrorReachesOnlyTheGlobalHandler) {
  // The update and the success block are present, so the missing failure block is the sole cause,
  // and the global handler is the one place left to report it.
  bridge->updateDetails(
      std::make_shared<TellovantUserUpdate>(), [] {}, nullptr);
  bridge->whenInitialized(nullptr);
  bridge->setNotificationHandler(nullptr);
  EXPECT_FALSE(bridge->setOnUserChangedHandler(nullptr));
  queue.drain();
  // The four messages appear in the order of the calls, which also shows that each call reported
  // exactly one error.
  EXPECT_EQ(handled,
            (std::vector<std::string>{"Failure callback can not be nil", "WhenInitialize action can not be nil",
                                      "Notification handler can not be nil", "User Changed Handler can not be nil"}));
}

TEST_F(TellovantInternalTest, BeforeInitialisationGettersAnswerTheirDefaultsAndCallsFailWithTheFacadesCheck) {
  // Getters have no failure block to use, so before initialisation they answer with plain
  // defaults: English, anonymous, no user id, empty collections.
  EXPECT_FALSE(bridge->isInitialized());
  EXPECT_EQ(bridge->language(), "en");
  EXPECT_TRUE(bridge->isAnonymous());
  EXPECT_EQ(bridge->userId(), std::nullopt);
  EXPECT_TRUE(bridge->allPublicProperties().empty());
  EXPECT_TRUE(bridge->inviteChannels().empty());
  EXPECT_FALSE(bridge->isInviteChannelAvailable(std::nullopt));

  std::vector<std::string> seen;
  // All arguments are present this time, so the call gets past the argument checks and fails at
  // the initialisation check instead.
  bridge->trackPurchaseData(
      std::make_shared<TellovantPurchaseData>(), [&] { seen.push_back("success"); },
      [&](const Error& error) { seen.push_back(std::to_string(error.code()) + " " + error.localizedDescription()); });
  queue.drain();
  // A single entry means the failure block ran once and the success block not at all.
  EXPECT_EQ(seen, std::vector<std::string>{"205 Tellovant SDK should be initialized before calling trackPurchase"});
}

TEST_F(TellovantInternalTest, TheGlobalHandlerIsReplacedOnlyByAHandlerAndRemovalLeavesTheFailureBlocks) {
  // A null handler is refused and the refusal is reported to the handler already in place, which
  // therefore has to survive the call.
  EXPECT_FALSE(bridge->setGlobalErrorHandler(nullptr));
  bridge->addFriend(
      std::nullopt, [](int32_t) {}, [](const Error&) {});
  // The failure block passed above does nothing, yet the error still appears in the list, as the
  // handler is told as well.
  queue.drain();
  EXPECT_EQ(handled, (std::vector<std::string>{"Error handler can not be nil", "UserID can not be nil"}));

  EXPECT_TRUE(bridge->removeGlobalErrorHandler());
  int failures = 0;
  bridge->addFriend(
      std::nullopt, [](int32_t) {}, [&](const Error&) { ++failures; });
  queue.drain();
  EXPECT_EQ(failures, 1);
  // Still the two errors from before the removal: the third one reached the failure block alone.
  EXPECT_EQ(handled.size(), 2u);
}

TEST_F(TellovantInternalTest, TheUnityStartIsQueuedEvenOnTheMainThread) {
  // Compared with a count taken beforehand, so the check doesn't depend on the queue being empty.
  const size_t before = queue.pending();
  bridge->handleOnStartUnityEvent();
  // The test thread is the main thread here, so a call that ran its work directly would leave the
  // count unchanged.
  EXPECT_EQ(queue.pending(), before + 1);
  queue.drain();
  EXPECT_TRUE(handled.empty());
}

TEST(InviteArgumentsTest, ALandingImageEqualToTheContentsIsSentOnceAndOtherValuesAsTheyAre) {
  // The two sample numbers give different pictures, so the first call below meets equal images and
  // the second unequal ones.
  const auto picture = Image::imageWithData(test_support::samplePng(5));
  const auto otherPicture = Image::imageWithData(test_support::samplePng(6));
  auto content = std::make_shared<TellovantMutableInviteContent>();
  content->setText("Join me");
  content->setImage(picture);
  const std::string equalKey(sdk::invites::InternalLinkParams::INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL);

  auto same = sharedInviteArguments(content, TellovantLinkParams{{"$image", picture}, {"$title", std::string("Hi")}});
  // A picture in the link parameters is handed on as its PNG bytes, while the title and other
  // texts pass through unchanged.
  EXPECT_EQ(std::get<std::vector<uint8_t>>(same.linkParams->at("$image")), *picture->pngData());
  EXPECT_EQ(std::get<bool>(same.linkParams->at(equalKey)), true);
  EXPECT_EQ(std::get<std::string>(same.linkParams->at("$title")), "Hi");
  // The equality flag replaces the second copy: the picture travels with the link parameters and
  // is taken out of the contents.
  EXPECT_EQ(same.content->getImage(), std::nullopt);
  EXPECT_EQ(same.content->getText()->getLocalisedString(), "Join me");

  auto different = sharedInviteArguments(content, TellovantLinkParams{{"$image", otherPicture}});
  EXPECT_EQ(std::get<std::vector<uint8_t>>(different.linkParams->at("$image")), *otherPicture->pngData());
  EXPECT_FALSE(different.linkParams->contains(equalKey));
  // The contents still have their picture here, so the first conversion worked on its own result
  // and didn't alter the host's object.
  EXPECT_EQ(different.content->getImage(), picture->pngData());

  // An image given as an address is text, not a picture, so it is neither encoded nor compared
  // with the contents and no flag is set.
  auto url = sharedInviteArguments(content, TellovantLinkParams{{"$image", std::string("https://cdn/i.png")}});
  EXPECT_EQ(std::get<std::string>(url.linkParams->at("$image")), "https://cdn/i.png");
  EXPECT_FALSE(url.linkParams->contains(equalKey));

  // Missing contents and missing parameters stay null rather than becoming empty objects, so the
  // receiver can tell absent from empty.
  auto none = sharedInviteArguments(nullptr, std::nullopt);
  EXPECT_EQ(none.content, nullptr);
  EXPECT_EQ(none.linkParams, nullptr);
  EXPECT_EQ(sharedLinkParams(std::nullopt), nullptr);
}

TEST(PostContentTest, AVideoWinsOverAnImageAndAButtonMayHaveOnlyATitle) {
  TellovantActivityPostContent content;
  content.setText("Look");
  // Image and video are both set on purpose; the post can carry one medium, and the video's three
  // bytes must be the ones that arrive.
  content.setImage(Image::imageWithData(test_support::samplePng(9)));
  content.setVideo(TellovantData{1, 2, 3});
  content.setButtonTitle("Play");
  const auto post = sharedPostContent(content, sdk::activities::ActivityPostContentInternal::toFeed("news"));
  EXPECT_EQ(post->getFeed(), "news");
  EXPECT_EQ(post->getText(), "Look");
  EXPECT_EQ(post->getButtonTitle(), "Play");
  // A title without an action is allowed, and the action stays absent instead of turning into an
  // empty value.
  EXPECT_EQ(post->getButtonAction(), std::nullopt);
  // Fatal on failure, since the lines below dereference the medium.
  ASSERT_NE(post->getMediaContent(), nullptr);
  EXPECT_EQ(post->getMediaContent()->getMediaType(), sdk::internal::mediaupload::MediaType::VIDEO);
  EXPECT_EQ(post->getMediaContent()->getContent(), (std::vector<uint8_t>{1, 2, 3}));

  // With the video gone the image that was set all along is used, so it had only been passed over,
  // not discarded.
  content.setVideo(std::nullopt);
  // The second argument decides the target: a feed name makes a post, a parent activity id makes a
  // comment, and the content is converted in the same way.
  const auto comment = sharedPostContent(content, sdk::activities::ActivityPostContentInternal::toActivityId("a1"));
  EXPECT_EQ(comment->getParentActivityId(), "a1");
  EXPECT_EQ(comment->getMediaContent()->getMediaType(), sdk::internal::mediaupload::MediaType::IMAGE);

  const auto bare =
      sharedPostContent(TellovantActivityPostContent(), sdk::activities::ActivityPostContentInternal::toFeed("news"));
  // With neither image nor video there is no medium at all, so readers of a post have to check for
  // null.
  EXPECT_EQ(bare->getMediaContent(), nullptr);
}

}  // namespace tellovant_internal_test

// Invites end to end against the emulator over real HTTP: the channel list fetched at start-up and
// listed in the user's language, a send with an uploaded custom image through to the channel's plugin,
// an invite link whose landing-page image bytes become the uploaded image's URL, and a send through
// the platform's share sheet plugin, which downloads the uploaded image and reports the user's pick.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/activity_view_controller.h"
#include "hostkit/image.h"
#include "hostkit/main_queue.h"
#include "hostkit/window.h"
#include "ios-library/Invites/Plugins/tellovant_native_share_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_shared_invite_channel_plugin.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/invites/access_helper.h"
#include "sdk/invites/create_invite_link_use_case.h"
#include "sdk/invites/fetch_invite_channel_list_func.h"
#include "sdk/invites/get_available_invite_channels_use_case.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/invites/send_invite_use_case.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/tus_media_uploader.h"
#include "tests/integration/users_fixture.h"
#include "tests/support/invite_test_doubles.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::integration {
namespace {

namespace invites = sdk::invites;
using TextMap = std::unordered_map<std::string, std::string>;

// A JPEG's first bytes and a few more, so the emulator serves it as an image.
std::vector<uint8_t> jpegBytes(uint8_t tag) { return {0xFF, 0xD8, 0xFF, 0xE0, tag, 0x10, 0x4A, 0x46, 0x49, 0x46}; }

// The upload id and format of one of the emulator's media URLs ("<base>/media/<id>.<format>").
std::pair<std::string, std::string> mediaOf(const std::string& url) {
  const auto name = url.substr(url.rfind('/') + 1);
  const auto dot = name.rfind('.');
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Signed-in fixture with a real upload path and a recording tracker. The members below have
// default initialisers, so they exist before the constructor's body hands them to the resolver;
// they take env from the base class, which is built earlier still.
class InvitesIntegrationTest : public UsersFixture {
 protected:
  InvitesIntegrationTest() {
    env.resolver->overrideComponentInstance<core::MediaUploader>(tusUploader);
    env.resolver->injectComponentInstance<sdk::internal::analytics::AnalyticsEventTracker>(tracker);
    // Signing in comes after the replacements, so that whatever the sign-in creates resolves to
    // them.
    signIn();
  }
  // The language is static state of AccessHelper and outlives the fixture. Without this reset the
  // "de" set by one test would leak into the tests that run after it in the same process.
  ~InvitesIntegrationTest() override { invites::AccessHelper::setCurrentLanguage(std::nullopt); }

  // The start-up step: the channel list fetched and kept for the session, as initialisation does.
  void fetchChannels() {
    auto outcome = run(InjectorClass::create<invites::FetchInviteChannelListFunc>()->call());
    // A fatal assertion in a helper leaves the helper but not the test that called it: after a
    // failed fetch the descriptor stays as it was and the test body goes on.
    ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
    // Storing the descriptor is a step of its own, since the fetch just hands it back. A second
    // call replaces the first descriptor, which the channel-list test uses to see a changed list.
    env.repository<invites::InvitesSessionRepo>()->setInviteChannelsDescriptor(outcome.items.at(0));
  }
  // The bytes the emulator keeps for one of its media URLs.
  std::optional<std::string> uploadedBytes(const std::string& url) {
    const auto [id, format] = mediaOf(url);
    const auto media = server.uploads().media(id, format);
    // Unknown media gives nullopt instead of a failure here, so a comparison with the expected
    // bytes fails in the test with both values printed.
    return media ? std::optional(media->file->read()) : std::nullopt;
  }

  std::shared_ptr<TusMediaUploader> tusUploader =
      std::make_shared<TusMediaUploader>(emulator::EmulatorServer::kDefaultAppId, env.session,
                                         env.repository<sdk::usermanagement::UserManagementUserRepo>());
  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
  // Plugins are put in here under a channel id before a send or a listing asks for them.
  std::shared_ptr<invites::InvitesAppRepo> appRepo = env.repository<invites::InvitesAppRepo>();
};

TEST_F(InvitesIntegrationTest, TheAppsChannelsAreFetchedAndListedInTheUsersLanguage) {
  fetchChannels();
  EXPECT_EQ(server.requests().of("getInviteProviders").size(), 1u);
  EXPECT_EQ(server.requests().of("getInviteProviders").back().sessionId, env.session->getSessionId());
  const auto descriptor = env.repository<invites::InvitesSessionRepo>()->getInviteChannelsDescriptor();
  // Six channels are kept in the descriptor, while the listing below yields five names: the
  // disabled one is dropped when the available channels are worked out, not when the list is
  // fetched.
  ASSERT_EQ(descriptor->getInviteChannels().size(), 6u);

  appRepo->putInviteChannelPlugin(std::string("generic"), std::make_shared<test_support::ScriptedPlugin>());
  // The language changes after the fetch, yet the names come out in German. The descriptor
  // therefore has to keep the translations, with the choice made when a text is read.
  invites::AccessHelper::setCurrentLanguage(std::string("de"));
  std::vector<std::optional<std::string>> names;
  for (const auto& channel : InjectorClass::create<invites::GetAvailableInviteChannelsUseCase>()->execute()) {
    names.push_back(channel->getChannelName());
  }
  // The disabled channel is left out; names without German fall back to English.
  EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"E-Mail", "Nachricht", "Facebook", "WhatsApp", "Mehr"}));
  // The placeholders are still in the descriptor's text; they are filled in for a particular send,
  // as the next test shows.
  EXPECT_EQ(descriptor->getDefaultInviteContent()->getText()->getLocalisedString(),
            "[USER_NAME] lädt dich in die App ein: [APP_INVITE_URL]");

  olvex::THInviteProvider own;
  own.__set_providerId("telegram");
  own.__set_name({{"en", "Telegram"}});
  own.__set_enabled(true);
  own.__set_properties({});
  own.__set_inviteContent({});
  // The app's list now consists of this one channel, so finding it at index 0 after a second fetch
  // shows that the old list was replaced and not extended.
  server.invites().setInviteChannels(emulator::EmulatorServer::kDefaultAppId, {own});
  fetchChannels();
  EXPECT_EQ(InjectorClass::create<invites::GetAvailableInviteChannelsUseCase>()->execute().at(0)->getChannelId(),
            "telegram");
}

TEST_F(InvitesIntegrationTest, ASendUploadsTheCustomImageAndGivesThePluginTheFilledTextsAndTheServersLink) {
  // The name that [USER_NAME] is expected to turn into, so it has to be in the repository before
  // the send starts.
  env.repository<sdk::usermanagement::UserManagementUserRepo>()->setPrivateUser(
      sdk::usermanagement::PrivateUser::Builder(currentUser()->getId()).setDisplayName(std::string("Ann")).build());
  fetchChannels();
  auto plugin = std::make_shared<test_support::ScriptedPlugin>();
  // The plugin's id has to equal the channel id given to the send below, as that id is how the two
  // are matched.
  appRepo->putInviteChannelPlugin(std::string("email"), plugin);
  const auto image = jpegBytes(1);
  // The text has a blank at both ends and no subject is set. The checks below rely on both: the
  // blanks are expected to be trimmed, and the missing subject to be filled from the channel's own
  // content.
  auto custom = invites::InviteContentInternal::createBuilder()
                    .withText(std::string(" [USER_NAME] wants you here: [APP_INVITE_URL] "))
                    .withImage(image)
                    .build();
  auto callback = std::make_shared<test_support::HostInviteCallback>();
  InjectorClass::create<invites::SendInviteUseCase>()->execute(std::string("email"), custom, nullptr, callback);
  // Waits for an outcome of whatever kind, not for completion, so that an error shows up at once
  // with its text in the next assertion and not as a time-out.
  env.runMainUntil([&] { return callback->outcomes() > 0; });
  ASSERT_EQ(callback->completed, 1) << (callback->failure ? callback->failure->toString() : "");

  const auto links = server.invites().linksOf(emulator::EmulatorServer::kDefaultAppId, *currentUser()->getId());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].channelId, "email");
  // The plugin's record of what it was given to present, to be compared with the link the server
  // holds. at(0) throws if the plugin was not reached.
  const auto presented = plugin->presented().at(0);
  EXPECT_EQ(presented.inviteUrl, links[0].url);
  EXPECT_EQ(presented.content->getText()->getLocalisedString(), "Ann wants you here: " + links[0].url);
  EXPECT_EQ(presented.content->getSubject()->getLocalisedString(), "Ann invites you");  // the channel's own
  // Fatal, because the next lines dereference the URL.
  ASSERT_TRUE(presented.content->getImageUrl().has_value());
  // Reads the bytes back from the server, which proves that the URL given to the plugin leads to
  // the very image that was passed in.
  EXPECT_EQ(uploadedBytes(*presented.content->getImageUrl()), std::string(image.begin(), image.end()));
  const auto upload = server.uploads().find(mediaOf(*presented.content->getImageUrl()).first);
  EXPECT_EQ(upload->metadata.at("purpose"), "CUSTOM_INVITE_IMAGE");

  // Decodes the arguments of the recorded call. Thrift's __isset flags tell a field that was left
  // out from one sent empty, which the values alone would not show.
  const auto request = argumentsOf<olvex::OlvexService_createInviteUrl_args>(server.requests().of("createInviteUrl").at(0));
  EXPECT_EQ(request.request.providerId, "email");
  EXPECT_FALSE(request.request.__isset.linkParams);
  EXPECT_FALSE(request.request.__isset.type);
  ASSERT_EQ(tracker->events().size(), 1u);
  EXPECT_EQ(tracker->events()[0].name, "invite_sent");
  // The event is tied to this send by the token of the link the server created.
  EXPECT_EQ(tracker->events()[0].properties.at("token"), links[0].token);
}

TEST_F(InvitesIntegrationTest, AnInviteLinkCarriesTheUploadedLandingImageInPlaceOfItsBytes) {
  // The same object is read again after the call: the use case swaps the image bytes under
  // "$image" for the uploaded URL in the caller's own parameters.
  auto params = std::make_shared<invites::LinkParams>();
  const auto image = jpegBytes(2);
  (*params)["$image"] = image;
  (*params)["$title"] = std::string("Come & play #1");
  (*params)["INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL"] = true;
  auto callback = std::make_shared<AwaitedCallback<std::optional<std::string>>>();
  InjectorClass::create<invites::CreateInviteLinkUseCase>()->execute(params, callback);
  await(callback);
  // The message operand is evaluated just when the assertion fails, so the null failure of a good
  // run is not dereferenced.
  ASSERT_EQ(callback->failure, sdk::TellovantExceptionPtr()) << callback->failure->toString();

  const auto links = server.invites().linksOf(emulator::EmulatorServer::kDefaultAppId, *currentUser()->getId());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(callback->value, std::optional<std::string>(links[0].url));
  EXPECT_EQ(links[0].channelId, "manual");
  const auto landingUrl = params->getStringValues().at("$image");
  // The whole map is compared. It shows that the boolean flag set above is not sent as a link
  // parameter, and that "&" and "#" in the title arrive unchanged.
  EXPECT_EQ(links[0].linkParams, (std::map<std::string, std::string>{{"$image", landingUrl}, {"$title", "Come & play #1"}}));
  EXPECT_EQ(uploadedBytes(landingUrl), std::string(image.begin(), image.end()));
  EXPECT_EQ(server.uploads().find(mediaOf(landingUrl).first)->metadata.at("purpose"), "CUSTOM_LANDING_PAGE_IMAGE");
  // Creating a link by itself is not counted as a sent invite, in contrast to the two tests that
  // send one.
  EXPECT_TRUE(tracker->events().empty());
}

TEST_F(InvitesIntegrationTest, TheShareSheetPluginDownloadsTheUploadedImageAndReportsTheUsersPick) {
  // Declared first, so it is destroyed last among the test's locals; the downloaded image lands in
  // its caches directory, which is counted at the end.
  test_support::TemporaryAppContainer app;
  auto& appMain = hostkit::MainQueue::main();
  appMain.bindToCurrentThread();
  // The sheet is presented from the key window's root controller, and the wait below looks for it
  // there.
  hostkit::Window::keyWindow().setRootViewController(std::make_shared<hostkit::ViewController>());
  // Runs both the core's main-thread queue and the platform's until `done`.
  const auto runUntil = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      appMain.drain();
      // Two queues share this one thread, so neither may block for long. The core's queue waits at
      // most 20 ms and stops early once the platform's queue has work, which the next turn drains.
      env.mainQueue.runUntil([&] { return done() || appMain.pending() > 0; }, std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(done());
  };
  fetchChannels();
  // The share sheet plugin is wrapped in the adapter that turns it into the kind of plugin the
  // repository holds.
  appRepo->putInviteChannelPlugin(std::string("nativeshare"),
                                  std::make_shared<ios::TellovantSharedInviteChannelPlugin>(
                                      std::make_shared<ios::TellovantNativeShareInviteChannelPlugin>()));
  // A complete encoded image of one pixel, unlike the few header bytes of jpegBytes.
  const auto png = *hostkit::Image(1, 1, {1, 2, 3, 255}).pngRepresentation();
  auto custom = invites::InviteContentInternal::createBuilder()
                    .withSubject(std::string("Join me"))
                    .withText(std::string("Come and play: [APP_INVITE_URL]"))
                    .withImage(png)
                    .build();
  auto callback = std::make_shared<test_support::HostInviteCallback>();
  InjectorClass::create<invites::SendInviteUseCase>()->execute(std::string("nativeshare"), custom, nullptr, callback);

  std::shared_ptr<hostkit::ActivityViewController> sheet;
  // The condition itself keeps the sheet it finds. While nothing is presented, or something other
  // than a share sheet, the cast gives null and the wait goes on.
  runUntil([&] {
    sheet = std::dynamic_pointer_cast<hostkit::ActivityViewController>(
        hostkit::Window::keyWindow().rootViewController()->presentedViewController());
    return sheet != nullptr;
  });
  const auto links = server.invites().linksOf(emulator::EmulatorServer::kDefaultAppId, *currentUser()->getId());
  ASSERT_EQ(links.size(), 1u);
  // Stands in for the user's tap. It has to come after the sheet is up, and the send's outcome is
  // awaited after it.
  ASSERT_TRUE(sheet->userChoosesActivity(hostkit::ActivityType::AIR_DROP));
  // One item is shared, the text with the link filled in; neither the subject nor the image is
  // among the items.
  EXPECT_EQ(sheet->shared()->items, (std::vector<std::optional<std::string>>{"Come and play: " + links[0].url}));
  runUntil([&] { return callback->outcomes() > 0; });
  EXPECT_EQ(callback->completed, 1);

  // The image went up, and came back down into the platform's image cache before the sheet showed.
  EXPECT_EQ(server.uploads().size(), 1u);
  // Counts the directory's entries, so a second cached file would fail the test just as a missing
  // one would.
  const auto cached = std::distance(std::filesystem::directory_iterator(app.container()->cachesDirectory()),
                                    std::filesystem::directory_iterator());
  EXPECT_EQ(cached, 1);
  ASSERT_EQ(tracker->events().size(), 1u);
  EXPECT_EQ(tracker->events()[0].name, "invite_sent");
  EXPECT_EQ(tracker->events()[0].properties.at("sub_provider"), std::string(hostkit::ActivityType::AIR_DROP));
}

}  // namespace
}  // namespace tellovant::integration

// Sending an invite: preparation checks, uploads, merge, the invite link, placeholders, the plugin's
// report with its analytics event, and when the host hears of a completion.
#include "sdk/invites/send_invite_use_case.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/invites/browser_share_plugin.h"
#include "sdk/invites/facebook_share_link_creator.h"
#include "tests/sdk/invites/send_fixture.h"

namespace tellovant::sdk::invites {
namespace {

using internal::core::component::ComponentKeys;
using internal::core::component::InjectorClass;
using internal::mediaupload::Purpose;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using testing::HostInviteCallback;
using testing::ScriptedPlugin;
using Report = ScriptedPlugin::Report;
using Properties = test_support::RecordingAnalyticsEventTracker::Properties;

// Adds two ways of sending to the shared fixture. send() returns as soon as execute() does, so a
// test can act while the send is still running, and sendAndAwait() also waits for the outcome to
// reach the host callback. Both run a freshly created use case, so what carries over from one send
// to the next within a test lives in the fixture: the repositories, the server, the uploader, the
// tracker and the registered plugins.
class SendInviteTest : public testing::SendFixture {
 protected:
  // Errors found during preparation are thrown straight out of this call, and then no callback is
  // returned. Failures after that point arrive through the returned callback, so a test has to
  // await it before reading the counters.
  std::shared_ptr<HostInviteCallback> send(const std::string& channelId,
                                     std::shared_ptr<const InviteContentInternal> content = nullptr,
                                     std::shared_ptr<LinkParams> params = nullptr) {
    auto callback = std::make_shared<HostInviteCallback>();
    InjectorClass::create<SendInviteUseCase>()->execute(channelId, std::move(content), std::move(params), callback);
    return callback;
  }
  // Use this only where an outcome is due. A plugin that reports nothing, or a success held back
  // until the next resume, needs send() and a wait of its own.
  std::shared_ptr<HostInviteCallback> sendAndAwait(const std::string& channelId,
                                             std::shared_ptr<const InviteContentInternal> content = nullptr,
                                             std::shared_ptr<LinkParams> params = nullptr) {
    auto callback = send(channelId, std::move(content), std::move(params));
    await(callback);
    return callback;
  }
  // An absent subject and a subject without a localised string both give nullopt here. A test that
  // has to tell them apart must look at getSubject() itself.
  static std::optional<std::string> subjectOf(const ScriptedPlugin::Presented& presented) {
    const auto& subject = presented.content->getSubject();
    return subject ? subject->getLocalisedString() : std::nullopt;
  }
  static std::optional<std::string> textOf(const ScriptedPlugin::Presented& presented) {
    const auto& text = presented.content->getText();
    return text ? text->getLocalisedString() : std::nullopt;
  }
};

TEST_F(SendInviteTest, ASendWithoutExtrasMergesTheChannelOverTheDefaultAndFillsThePlaceholders) {
  auto plugin = registerPlugin("email");
  auto callback = sendAndAwait("email");
  EXPECT_EQ(callback->completed, 1);
  EXPECT_EQ(callback->outcomes(), 1);

  EXPECT_TRUE(uploader->uploads().empty());
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].channelId, "email");
  // Without link parameters the request carries no map at all, which is not the same as an empty
  // one.
  EXPECT_EQ(server->requests()[0].linkParams, std::nullopt);

  ASSERT_EQ(plugin->presented().size(), 1u);
  const auto presented = plugin->presented()[0];
  EXPECT_EQ(subjectOf(presented), "Mail from Ann");
  EXPECT_EQ(textOf(presented), "Join me: https://inv.example/abc on com.mail");
  // The image URL comes from the default content, because a field that neither the caller nor the
  // channel fills falls through to it.
  EXPECT_EQ(presented.content->getImageUrl(), "https://default.jpg");
  EXPECT_EQ(presented.displayName, "Ann");
  EXPECT_EQ(presented.inviteUrl, "https://inv.example/abc");
  // The plugin is called on a different thread from the one that called execute(), so a plugin
  // can't assume it runs on the caller's thread.
  EXPECT_NE(presented.thread, std::this_thread::get_id());

  ASSERT_EQ(tracker->events().size(), 1u);
  EXPECT_EQ(tracker->events()[0].name, "invite_sent");
  EXPECT_EQ(tracker->events()[0].properties,
            (Properties{{"provider", "email"}, {"token", "abc"}, {"source", "user"}}));
}

// These refusals are thrown to the caller before any work starts. The callback therefore stays
// silent, and the caller gets the error in one way only. The try blocks are there because the
// message is checked as well as the type.
TEST_F(SendInviteTest, PreparationRefusesAMissingOrUnlistedChannelBeforeAnythingIsSent) {
  registerPlugin("generic");
  auto callback = std::make_shared<HostInviteCallback>();
  try {
    InjectorClass::create<SendInviteUseCase>()->execute(std::nullopt, nullptr, nullptr, callback);
    FAIL() << "sent without a channel";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "Can not call execute with null channelId");
  }
  try {
    send("whatsapp");
    FAIL() << "sent through an unlisted channel";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "Channel with id 'whatsapp' not found");
  }
  // The channel id is given here, so the null callback is the only reason left to refuse.
  EXPECT_THROW(InjectorClass::create<SendInviteUseCase>()->execute(std::string("email"), nullptr, nullptr, nullptr),
               NullPointerException);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(callback->outcomes(), 0);
}

// An unusable plugin is reported through the callback, whereas an unlisted channel is refused by a
// throw. The channel is listed here, so preparation passes and the send fails later, before the
// plugin has anything to report. That is why no event is tracked.
TEST_F(SendInviteTest, AnUnavailableOrMissingPluginFailsWith204AndTracksNothing) {
  serveChannels({testing::channel({.id = "sms", .enabled = false})});
  // The first pass has no plugin for the channel and the second has one that calls itself
  // unavailable. The host can't tell the two apart, since code and message are the same.
  for (const bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    if (registered) registerPlugin("sms")->available = false;
    auto callback = sendAndAwait("sms");
    ASSERT_EQ(callback->failed, 1);
    EXPECT_EQ(callback->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
    EXPECT_EQ(callback->failure->message(), "Invite channel [sms] is not available.");
  }
  EXPECT_TRUE(tracker->events().empty());

  // A channel the server lists as disabled can still be sent through.
  registerPlugin("sms");
  // Registering again under the same id replaces the unavailable plugin of the loop, so this send
  // meets one that is available.
  EXPECT_EQ(sendAndAwait("sms")->completed, 1);
}

TEST_F(SendInviteTest, EachReportBecomesOneOutcomeAndOneEventWithThePluginsProperties) {
  struct Case {
    Report report;
    std::optional<InternalInviteCallback::Properties> properties;
    const char* event;
    int completed, cancelled, failed;
    Properties expected;
  };
  const Properties core{{"provider", "email"}, {"token", "abc"}, {"source", "user"}};
  // The token is repeated on purpose. The plugin's properties are laid over the core ones, so
  // "plugin" replaces "abc" while provider and source stay, and sub_provider is added as a fourth
  // entry.
  const InternalInviteCallback::Properties extra{{"sub_provider", "mail.app"}, {"token", "plugin"}};
  const Properties merged{{"provider", "email"}, {"token", "plugin"}, {"source", "user"}, {"sub_provider", "mail.app"}};
  for (const auto& c : std::vector<Case>{{Report::COMPLETE, std::nullopt, "invite_sent", 1, 0, 0, core},
                                         {Report::COMPLETE, extra, "invite_sent", 1, 0, 0, merged},
                                         {Report::CANCEL, std::nullopt, "invite_canceled", 0, 1, 0, core},
                                         {Report::CANCEL, extra, "invite_canceled", 0, 1, 0, merged},
                                         {Report::FAIL, std::nullopt, "invite_failed", 0, 0, 1, core},
                                         {Report::FAIL, extra, "invite_failed", 0, 0, 1, merged}}) {
    SCOPED_TRACE(c.event);
    auto plugin = registerPlugin("email", c.report);
    plugin->properties = c.properties;
    // The error is set for every case, but only a FAIL report passes it on. The completed and
    // cancelled cases show that it doesn't leak into their outcomes.
    plugin->error = std::make_exception_ptr(TellovantException(42, std::string("composer broke")));
    // The tracker keeps the events of earlier rounds, so each round compares with the count before
    // its own send and then looks at the last event.
    const auto before = tracker->events().size();
    auto callback = sendAndAwait("email");
    EXPECT_EQ(callback->completed, c.completed);
    EXPECT_EQ(callback->cancelled, c.cancelled);
    EXPECT_EQ(callback->failed, c.failed);
    // The failure is read only when one is expected, because a completed or cancelled send leaves
    // none behind.
    if (c.failed) {
      EXPECT_EQ(callback->failure->getErrorCode(), 42);
      EXPECT_EQ(callback->failure->message(), "composer broke");
    }
    ASSERT_EQ(tracker->events().size(), before + 1);
    EXPECT_EQ(tracker->events().back().name, c.event);
    EXPECT_EQ(tracker->events().back().properties, c.expected);
  }

  // An error of another kind reaches the host converted.
  auto plugin = registerPlugin("email", Report::FAIL);
  plugin->error = std::make_exception_ptr(std::runtime_error("no composer"));
  auto callback = sendAndAwait("email");
  // A TellovantException keeps its own code, such as 42 above. A plain runtime_error has none to
  // keep and becomes UNKNOWN.
  EXPECT_EQ(callback->failure->getErrorCode(), ErrorCode::UNKNOWN);
}

TEST_F(SendInviteTest, OnlyThePluginsFirstReportCountsEvenFromAnotherThreadOrAfterTheSendEnded) {
  auto plugin = registerPlugin("email", Report::COMPLETE);
  auto callback = sendAndAwait("email");
  // The test holds on to the callback of a finished send and reports through it again, first an
  // error and then a cancel. Neither may change the outcome or add an event.
  plugin->lastCallback()->onError(std::make_exception_ptr(std::runtime_error("late")), std::nullopt);
  plugin->lastCallback()->onCancel();
  // Outcomes reach the host through the main queue. Without draining it, a wrongly accepted late
  // report could still be waiting there and the counts below would pass too early.
  env.mainQueue.drain();
  EXPECT_EQ(callback->completed, 1);
  EXPECT_EQ(callback->outcomes(), 1);
  EXPECT_EQ(tracker->names(), (std::vector<std::string>{"invite_sent"}));

  // A report from another thread, while the send waits.
  plugin->report = Report::NOTHING;
  callback = send("email");
  // The plugin counts presentations across sends. The completed send above was the first, so the
  // second shows that the new send has reached the plugin and that lastCallback() now belongs to
  // it.
  ASSERT_TRUE(plugin->awaitPresentations(2));
  std::thread([report = plugin->lastCallback()] { report->onCancel(); }).join();
  await(callback);
  EXPECT_EQ(callback->cancelled, 1);

  // A plugin that fails by throwing ends the send; its later report is dropped.
  plugin->throwAfterwards = true;
  // The plugin is still set to report nothing, so the exception alone ends this send.
  callback = sendAndAwait("email");
  EXPECT_EQ(callback->failed, 1);
  plugin->lastCallback()->onComplete();
  env.mainQueue.drain();
  EXPECT_EQ(callback->outcomes(), 1);
  // The send that ended by a throw adds no name. An event goes with a report from the plugin, and
  // the exception isn't one.
  EXPECT_EQ(tracker->names(), (std::vector<std::string>{"invite_sent", "invite_canceled"}));
}

TEST_F(SendInviteTest, CustomMediaIsUploadedAndReplacesTheGivenUrlsAndTheLandingImageBytes) {
  auto plugin = registerPlugin("email");
  const auto image = uniqueBytes();
  const auto video = uniqueBytes();
  const auto landing = uniqueBytes();
  // The content has both an image URL and image bytes, so the test can show which wins: the URL of
  // the uploaded bytes replaces the given one.
  auto custom = InviteContentInternal::createBuilder()
                    .withImageUrl(std::string("https://given.jpg"))
                    .withImage(image)
                    .withVideo(video)
                    .build();
  auto params = std::make_shared<LinkParams>();
  (*params)["$image"] = landing;
  (*params)["$title"] = std::string("Come");
  EXPECT_EQ(sendAndAwait("email", custom, params)->completed, 1);

  const auto uploads = uploader->uploads();
  // Uploads run in a fixed order: invite image, video, landing page image. The fake uploader
  // numbers its URLs by that order, which gives 1.jpg, 2.mp4 and 3.jpg below.
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(uploads[0].bytes, image);
  EXPECT_EQ(uploads[0].purpose, Purpose::CUSTOM_INVITE_IMAGE);
  EXPECT_EQ(uploads[1].bytes, video);
  // The video goes up under the same purpose as the invite image. Only the landing page image has
  // a purpose of its own.
  EXPECT_EQ(uploads[1].purpose, Purpose::CUSTOM_INVITE_IMAGE);
  EXPECT_EQ(uploads[2].bytes, landing);
  EXPECT_EQ(uploads[2].purpose, Purpose::CUSTOM_LANDING_PAGE_IMAGE);

  const auto content = plugin->presented()[0].content;
  EXPECT_EQ(content->getImageUrl(), "https://media.example/1.jpg");  // the video's URL is no image
  EXPECT_EQ(content->getVideoUrl(), "https://media.example/2.mp4");
  // Once uploaded, the media reaches the plugin as URLs and the raw bytes are gone from the
  // content.
  EXPECT_FALSE(content->getImage() || content->getVideo());
  // The parameters are changed in place: the caller's own object now holds the uploaded URL under
  // $image instead of the bytes. Other entries, such as $title, are left as they were.
  EXPECT_EQ(params->getStringValues(),
            (testing::TextMap{{"$image", "https://media.example/3.jpg"}, {"$title", "Come"}}));
  // The link request carries the replaced values, so it has to come after the uploads.
  EXPECT_EQ(server->requests()[0].linkParams, params->getStringValues());
}

// Two rules decide the invite image here. With the marker set, the landing page image doubles as
// the invite image. A channel whose image URL is "-" shows no image, even when the caller supplies
// one.
TEST_F(SendInviteTest, TheLandingImageServesAsInviteImageWhenMarkedEqualAndAChannelsOmitMarkerWins) {
  serveChannels({testing::channel(
      {.id = "sms", .content = InviteContentInternal::createBuilder().withImageUrl(std::string("-")).build()})});
  auto email = registerPlugin("email");
  auto sms = registerPlugin("sms");
  auto params = std::make_shared<LinkParams>();
  (*params)["$image"] = uniqueBytes();
  (*params)[std::string(InternalLinkParams::INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL)] = true;
  sendAndAwait("email", nullptr, params);
  EXPECT_EQ(email->presented()[0].content->getImageUrl(), "https://media.example/1.jpg");

  auto custom = InviteContentInternal::createBuilder().withImage(uniqueBytes()).build();
  sendAndAwait("sms", custom);
  // One upload comes from the landing page image of the first send and one from the custom image
  // of the second. The omit marker takes effect in the merge and doesn't spare the upload.
  EXPECT_EQ(uploader->uploads().size(), 2u);  // uploaded, but not shown
  EXPECT_EQ(sms->presented()[0].content->getImageUrl(), "-");
  EXPECT_TRUE(sms->presented()[0].content->shouldOmitImage());
}

// Each send here fails at a stage before the plugin is shown: at the upload, at the size limit,
// and at the link request. The host gets the error of that stage with its code unchanged.
TEST_F(SendInviteTest, AFailedUploadOrLinkRequestEndsTheSendWithItsErrorAndNoEvent) {
  registerPlugin("email");
  uploader->failure = TellovantExceptionPtr::make(TellovantException(801, std::string("not ready")));
  auto callback = sendAndAwait("email", InviteContentInternal::createBuilder().withImage(uniqueBytes()).build());
  ASSERT_EQ(callback->failed, 1);
  EXPECT_EQ(callback->failure->getErrorCode(), 801);
  // The upload comes first, so its failure leaves the server without a link request.
  EXPECT_TRUE(server->requests().empty());

  // The scripted failure is cleared first, so the next error can come only from the size of the
  // video.
  uploader->failure = {};
  std::vector<uint8_t> large(1001, 1);
  callback = sendAndAwait("email", InviteContentInternal::createBuilder().withVideo(large).build());
  EXPECT_EQ(callback->failure->getErrorCode(), ErrorCode::MEDIAUPLOAD_FILE_SIZE_OVER_LIMIT);

  server->failure = std::make_exception_ptr(TellovantException(ErrorCode::SDK_NOT_INITIALIZED, std::string("expired")));
  // This send has no media, so it passes the upload stage and meets the server's failure.
  callback = sendAndAwait("email");
  EXPECT_EQ(callback->failure->getErrorCode(), ErrorCode::SDK_NOT_INITIALIZED);
  EXPECT_TRUE(tracker->events().empty());
}

TEST_F(SendInviteTest, TextsAreLocalisedFilledAndTrimmedAndAMissingNameLeavesItsPlaceholder) {
  auto plugin = registerPlugin("email");
  auto custom = InviteContentInternal::createBuilder()
                    .withSubject(std::string("  [USER_NAME] invites you \n"))
                    .withText(testing::texts({{"de", " Hallo [USER_NAME]: [APP_INVITE_URL] "}}))
                    .build();
  testing::CurrentLanguage german("de");
  // The display name is itself a placeholder. It must appear as typed, because text that comes
  // from a user's name isn't filled a second time. So "[USER_NAME] invites you" becomes
  // "[APP_INVITE_URL] invites you", while the placeholder written in the text itself becomes the
  // link.
  env.repository<usermanagement::UserManagementUserRepo>()->setPrivateUser(
      usermanagement::PrivateUser::Builder(std::string("u-2")).setDisplayName(std::string("[APP_INVITE_URL]")).build());
  sendAndAwait("email", custom);
  EXPECT_EQ(subjectOf(plugin->presented()[0]), "[APP_INVITE_URL] invites you");
  EXPECT_EQ(textOf(plugin->presented()[0]), "Hallo [APP_INVITE_URL]: https://inv.example/abc");

  // This user has no display name. The placeholder then stays visible in the subject, and the
  // plugin gets an absent name and not an empty one.
  env.repository<usermanagement::UserManagementUserRepo>()->setPrivateUser(
      usermanagement::PrivateUser::Builder(std::string("u-3")).build());
  sendAndAwait("email");
  EXPECT_EQ(subjectOf(plugin->presented()[1]), "Mail from [USER_NAME]");
  EXPECT_EQ(textOf(plugin->presented()[1]), "Komm mit: https://inv.example/abc");
  EXPECT_EQ(plugin->presented()[1].displayName, std::nullopt);

  // A content without subject or text gives the plugin neither.
  env.repository<InvitesSessionRepo>()->setInviteChannelsDescriptor(std::make_shared<InviteChannelsDescriptor>(
      nullptr, InviteChannelsDescriptor::Channels{testing::channel({.id = "email", .properties = nullptr})}));
  sendAndAwait("email");
  // The pointers are checked directly, since subjectOf() and textOf() would also give nullopt for
  // a text that exists but has no localised string.
  EXPECT_EQ(plugin->presented()[2].content->getSubject(), nullptr);
  EXPECT_EQ(plugin->presented()[2].content->getText(), nullptr);
}

// One row of the table that decides whether a success is held back. An absent list means that no
// list is configured, which is a different case from a list that lacks the channel.
struct LifecycleCase {
  const char* name;
  std::optional<std::vector<std::string>> lifecycleList;  // the ids whose plugins handle the lifecycle
  bool browserShare;
  bool waitsForResume;
};

class WaitForResumeTest : public SendInviteTest, public ::testing::WithParamInterface<LifecycleCase> {
 protected:
  // The list is put in place in the constructor, so it is there before the test body creates a use
  // case. With no list in the row, the component isn't overridden.
  WaitForResumeTest() {
    if (GetParam().lifecycleList) {
      env.resolver->overrideComponentInstance(ComponentKeys::CHANNELS_IDS_HANDLING_LIFECYCLE,
                                              std::make_shared<std::vector<std::string>>(*GetParam().lifecycleList));
    }
  }
};

TEST_P(WaitForResumeTest, EveryHeldBackSuccessIsAnsweredAtTheNextResume) {
  if (GetParam().browserShare) {
    appRepo->putInviteChannelPlugin(std::string("email"),
                                    InjectorClass::create<BrowserSharePlugin>(std::make_shared<FacebookShareLinkCreator>()));
  } else {
    registerPlugin("email");
  }
  const auto first = send("email");
  // Two sends on the same channel are open together, so a store with room for a single pending
  // success would lose one of them.
  const auto second = send("email");
  if (!GetParam().waitsForResume) {
    await(first);
    await(second);
    EXPECT_EQ(first->completed + second->completed, 2);
    EXPECT_TRUE(appRepo->getPendingSuccessCallbacks().empty());
    return;
  }
  // Runs main queue work until both successes are held. Awaiting the callbacks would not work,
  // because they stay silent until the resume.
  env.runMainUntil([&] { return appRepo->getPendingSuccessCallbacks().size() == 2; });
  EXPECT_EQ(first->outcomes() + second->outcomes(), 0);
  EXPECT_EQ(tracker->names(), (std::vector<std::string>{"invite_sent", "invite_sent"}));  // tracked at once
  if (GetParam().browserShare) {
    // The real browser plugin opens the share page with the invite link percent-encoded as a query
    // value: each ":" becomes %3A and each "/" becomes %2F.
    EXPECT_EQ(linkHandler->opened(), (std::vector<std::string>(
                                         2, FacebookShareLinkCreator::SHARE_LINK() + "?u=https%3A%2F%2Finv.example%2Fabc")));
  }

  SendInviteUseCase::completePendingInvites(*appRepo);
  EXPECT_EQ(first->completed, 1);
  EXPECT_EQ(second->completed, 1);
  // The first call emptied the pending list, so a second resume answers nobody again and the total
  // stays at two.
  SendInviteUseCase::completePendingInvites(*appRepo);
  EXPECT_EQ(first->outcomes() + second->outcomes(), 2);
}

// Browser share waits in each row where it is used, even when "email" is on the list. An app
// plugin waits only when a list exists and lacks its channel: {"facebook", "email"} completes at
// once, {"sms"} waits, and no list at all completes at once.
INSTANTIATE_TEST_SUITE_P(
    Channels, WaitForResumeTest,
    ::testing::Values(LifecycleCase{"NoListAppPlugin", std::nullopt, false, false},
                      LifecycleCase{"NoListBrowserShare", std::nullopt, true, true},
                      LifecycleCase{"ListedAppPlugin", std::vector<std::string>{"facebook", "email"}, false, false},
                      LifecycleCase{"ListedBrowserShare", std::vector<std::string>{"email"}, true, true},
                      LifecycleCase{"UnlistedAppPlugin", std::vector<std::string>{"sms"}, false, true},
                      LifecycleCase{"UnlistedBrowserShare", std::vector<std::string>{"sms"}, true, true}),
    [](const ::testing::TestParamInfo<LifecycleCase>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace tellovant::sdk::invites

// The invite channel plugins over the stand-in composers, share sheet and URL opening: each channel's
// outcomes reach the core's callback once (sent, cancelled, failed, not available), the package is
// filled from the invite with its image downloaded, the e-mail body is escaped HTML, and the message
// composer's GIF comes from the emulator's media files without blocking the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "hostkit/activity_view_controller.h"
#include "hostkit/application.h"
#include "hostkit/compose_view_controller.h"
#include "hostkit/device.h"
#include "hostkit/mail_compose_view_controller.h"
#include "hostkit/main_queue.h"
#include "hostkit/message_compose_view_controller.h"
#include "hostkit/url_opener.h"
#include "hostkit/window.h"
#include "ios-library/Internal/Extensions/tellovant_image_shared.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Invites/Plugins/tellovant_email_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_generic_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugins.h"
#include "ios-library/Invites/Plugins/tellovant_message_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_native_share_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_shared_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_twitter_invite_channel_plugin.h"
#include "sdk/invites/access_helper.h"
#include "sdk/invites/internal_invite_callback.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_properties.h"
#include "sdk/invites/localizable_text.h"
#include "sdk/tellovant_exception.h"
#include "tests/support/emulator_media.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

using sdk::invites::InternalInviteCallback;
using sdk::invites::InviteContentInternal;
using OptionalProperties = std::optional<InternalInviteCallback::Properties>;

// The one outcome the core hears of a presentation.
class RecordingCallback final : public InternalInviteCallback {
 public:
  // Both callback forms feed the same list. The forms without properties record an empty optional,
  // so `heard` cannot tell them from a form that was called with no properties.
  void onComplete() override { record("complete", std::nullopt); }
  void onCancel() override { record("cancel", std::nullopt); }
  // A null error is recorded as "error: ?", so a failure that arrives without a reason still
  // counts as an outcome.
  void onError(sdk::TellovantExceptionPtr error) override {
    record("error: " + std::string(error ? error->what() : "?"), std::nullopt);
  }
  void onComplete(OptionalProperties properties) override { record("complete", std::move(properties)); }
  void onCancel(OptionalProperties properties) override { record("cancel", std::move(properties)); }
  // An exception_ptr can only be read by rethrowing it, so the message is taken from what() in the
  // handler. A null pointer skips the rethrow and leaves "?".
  void onError(std::exception_ptr error, OptionalProperties properties) override {
    std::string message = "?";
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message = e.what();
    }
    record("error: " + message, std::move(properties));
  }

  // Kept as a list, not as the last answer only: a second answer would show up as a second
  // element, and the tests compare the whole list to prove that the callback was answered once.
  std::vector<std::string> outcomes;
  // The properties of the latest outcome. Each call overwrites them, even with an empty optional.
  OptionalProperties heard;

 private:
  void record(std::string outcome, OptionalProperties properties) {
    outcomes.push_back(std::move(outcome));
    heard = std::move(properties);
  }
};

// A host's plugin with the public form only: keeps what it was given and answers as told.
class HostPlugin : public TellovantInviteChannelPlugin {
 public:
  bool isAvailableForDevice(const TellovantInviteChannel&) override { return true; }
  // Answers before it returns, by calling the success block or by throwing. No screen is
  // presented, so `send` ends on the recorded outcome.
  void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                      SuccessBlock success, CancelBlock, FailureBlock) override {
    presentedChannelId = channel->channelId();
    presentedPackage = package;
    presentedOn = viewController;
    // Thrown after the arguments are stored and in place of the success call, so the failure is
    // the one answer the core can get.
    if (raises) throw std::runtime_error("the host's plugin broke");
    success();
  }
  std::optional<std::string> presentedChannelId;
  std::shared_ptr<TellovantInvitePackage> presentedPackage;
  std::shared_ptr<hostkit::ViewController> presentedOn;
  bool raises = false;
};

// A host's subclass of the share plugin that does not present in the internal form itself.
class HostSharePlugin final : public TellovantNativeShareInviteChannelPlugin {};

// Resets the process-wide state that the plugins read: key window, mail setting, image cache,
// device profile and URL opener. The constructor sets what the tests start from and the destructor
// puts the settings back, so a test may change any of them without undoing it.
class InviteChannelPluginsTest : public ::testing::Test {
 protected:
  InviteChannelPluginsTest() {
    // The test thread becomes the main thread here, so queued main-thread work runs only while a
    // test calls `runUntil` or `drain`. That lets a test look at the state between two steps.
    main.bindToCurrentThread();
    // A fresh root controller for each test, so a screen left presented by an earlier test cannot
    // end the wait in `send` too early.
    hostkit::Window::keyWindow().setRootViewController(std::make_shared<hostkit::ViewController>());
    hostkit::MailComposeViewController::setCanSendMail(true);
    server.start();
    // The cache is shared by the whole process. Emptying it makes each test's images come from its
    // own server instead of from an earlier download.
    TellovantUtils::imageMemoryCache().removeAllObjects();
  }
  ~InviteChannelPluginsTest() override {
    // Runs what is still queued while the server and the app container are alive; the settings are
    // put back only after that, and the members are destroyed once this body has ended.
    main.drain();
    hostkit::MailComposeViewController::setCanSendMail(false);
    hostkit::MessageComposeViewController::setCapabilities(true, true);
    hostkit::ComposeViewController::setAvailableServiceTypes({});
    hostkit::UrlOpener::shared().reset();
    hostkit::Device::setProfile({});
    hostkit::ViewController::setScriptedUser(nullptr);
    server.stop();
  }

  // Builds a core channel in which only the id and, if given, the URL template vary. Without
  // `urlScheme` the channel has no template, which the generic plugin reports as an error.
  static std::shared_ptr<sdk::invites::InviteChannel> channel(std::string id, std::optional<std::string> urlScheme = {}) {
    auto properties = std::make_shared<const sdk::invites::InviteProperties>(
        std::nullopt, std::vector<sdk::invites::AvailableField>{}, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::move(urlScheme));
    return sdk::invites::AccessHelper::newInviteChannel(std::move(id), nullptr, std::nullopt, true, 0, properties,
                                                        nullptr);
  }
  // Returns the builder and not the finished content, so a test can add an image or a GIF or
  // replace the text. The text already contains the referral URL that `send` passes separately.
  static InviteContentInternal::Builder content() {
    InviteContentInternal::Builder builder;
    builder.withSubject(std::string("Join me")).withText(std::string("Play with me at https://i.test/t0k"));
    return builder;
  }

  // Sends through `plugin` as the core does (from another thread), and runs the main queue until a
  // screen is presented or the callback was answered.
  std::shared_ptr<RecordingCallback> send(const std::shared_ptr<TellovantInviteChannelPlugin>& plugin,
                                          std::shared_ptr<sdk::invites::InviteChannel> to,
                                          const InviteContentInternal::Builder& invite = content()) {
    auto callback = std::make_shared<RecordingCallback>();
    // The adapter lives only until `send` returns, while the user's answer often comes later
    // through the presented screen. The callback is shared for that reason and must be reachable
    // without this adapter.
    TellovantSharedInviteChannelPlugin adapter(plugin);
    // Joined before the main queue is run, so the call must return without waiting for work on the
    // main thread; otherwise this would deadlock. The join also keeps the captures by reference
    // valid.
    std::thread([&] { adapter.openNativelyForPresentation(to, invite.build(), "Ann", "https://i.test/t0k", callback); })
        .join();
    // Stops at a presented screen or at an answer, whichever comes first. A screen still open from
    // an earlier `send` meets the condition at once, so a test has to finish its composer before
    // sending again, or wait for the second answer itself.
    EXPECT_TRUE(main.runUntil([&] { return root()->presentedViewController() || !callback->outcomes.empty(); },
                              std::chrono::seconds(10)));
    return callback;
  }

  // Whether `plugin` is available for `to`, asked as the core asks.
  static bool available(const std::shared_ptr<TellovantInviteChannelPlugin>& plugin,
                        std::shared_ptr<sdk::invites::InviteChannel> to) {
    return TellovantSharedInviteChannelPlugin(plugin).isAvailableForDevice(to);
  }

  std::shared_ptr<hostkit::ViewController> root() const { return hostkit::Window::keyWindow().rootViewController(); }
  template <class T>
  std::shared_ptr<T> presented() const {
    // Null when nothing is presented as well as when the screen is of another type, so one null
    // check in a test covers both.
    return std::dynamic_pointer_cast<T>(root()->presentedViewController());
  }
  std::string serve(const std::string& bytes) { return test_support::serveMedia(server, bytes); }
  // PNG keeps pixels exactly, so a downloaded picture can be compared with the original by value.
  static std::string pngOf(const hostkit::Image& image) {
    const auto bytes = *image.pngRepresentation();
    return std::string(bytes.begin(), bytes.end());
  }
  // Starts from a default profile, so this also resets the other device fields, such as the
  // interface idiom, and not just the version.
  static void setSystemVersion(const std::string& version) {
    hostkit::DeviceProfile profile;
    profile.systemVersion = version;
    hostkit::Device::setProfile(profile);
  }

  // Declared before the server, so the container is set up first and destroyed after it.
  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& main = hostkit::MainQueue::main();
  emulator::EmulatorServer server;
  const hostkit::Image picture{1, 1, {10, 20, 30, 255}};
  // The length is given because the data contains zero bytes. Without it the string would end at
  // the first one, after 7 of the 35 bytes.
  const std::string gif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                      35);
};

TEST_F(InviteChannelPluginsTest, TheHostsPluginGetsTheFilledPackageOnTheMainThreadAndItsAnswerReachesTheCore) {
  auto plugin = std::make_shared<HostPlugin>();
  // The server has to hand out a real PNG here, since the test later compares the decoded pixels
  // and not just the URL.
  const auto imageUrl = serve(pngOf(picture));
  auto invite = content();
  invite.withImageUrl(imageUrl).withGifUrl(std::string("https://cdn.test/a.gif"));
  const auto callback = send(plugin, channel("custom"), invite);
  EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"complete"}));
  // The public success block carries no properties, so the core hears an empty optional and not an
  // empty map.
  EXPECT_EQ(callback->heard, std::nullopt);
  EXPECT_EQ(plugin->presentedChannelId, "custom");
  EXPECT_EQ(plugin->presentedOn, root());
  const auto& package = *plugin->presentedPackage;
  EXPECT_EQ(package.subject(), "Join me");
  EXPECT_EQ(package.text(), "Play with me at https://i.test/t0k");
  EXPECT_EQ(package.referralUrl(), "https://i.test/t0k");
  EXPECT_EQ(package.userName(), "Ann");
  EXPECT_EQ(package.gifUrl(), "https://cdn.test/a.gif");
  EXPECT_EQ(package.imageUrl(), imageUrl);
  // The host's plugin answered inside its present call, so the image must already have been loaded
  // and put into the package before that call was made.
  ASSERT_NE(package.image(), nullptr);
  EXPECT_EQ(*package.image()->shared().image, picture);
}

TEST_F(InviteChannelPluginsTest, AnOmittedOrUnloadableImageLeavesThePackageWithoutItsImage) {
  // Three ways to end up without an image: "-" as the omitted one, a path the server holds nothing
  // for, and a URL that is not on the web. In each case the invite is still presented and
  // completes, and the package keeps the URL as it was given.
  for (const std::string& imageUrl : {std::string("-"), server.baseUrl() + "/media/missing.jpg", std::string("file:///etc/hosts")}) {
    auto plugin = std::make_shared<HostPlugin>();
    auto invite = content();
    invite.withImageUrl(imageUrl);
    const auto callback = send(plugin, channel("custom"), invite);
    EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"complete"})) << imageUrl;
    ASSERT_NE(plugin->presentedPackage, nullptr);
    EXPECT_EQ(plugin->presentedPackage->imageUrl(), imageUrl);
    EXPECT_EQ(plugin->presentedPackage->image(), nullptr) << imageUrl;
  }
}

TEST_F(InviteChannelPluginsTest, APluginThatRaisesReportsAFailure) {
  // The plugin throws while the main queue runs it. The exception has to be caught there and
  // passed on as the callback's error with its what() text; uncaught, it would end the test
  // instead of reaching the core.
  auto plugin = std::make_shared<HostPlugin>();
  plugin->raises = true;
  EXPECT_EQ(send(plugin, channel("custom"))->outcomes, (std::vector<std::string>{"error: the host's plugin broke"}));
}

TEST_F(InviteChannelPluginsTest, EmailReportsEachWayTheComposerEnds) {
  struct Case {
    hostkit::MailComposeResult result;
    std::optional<hostkit::Error> error;
    std::string outcome;
  };
  // A saved draft counts as completed, just like a sent mail. Only the failed case carries an
  // error, and its description becomes the reported text.
  const Case cases[] = {
      {hostkit::MailComposeResult::Sent, std::nullopt, "complete"},
      {hostkit::MailComposeResult::Saved, std::nullopt, "complete"},
      {hostkit::MailComposeResult::Cancelled, std::nullopt, "cancel"},
      {hostkit::MailComposeResult::Failed, hostkit::Error{"MFMailComposeErrorDomain", 1, "Mail could not be sent"},
       "error: Mail could not be sent"},
  };
  // One plugin serves all the cases in turn, so nothing kept from one presentation may leak into
  // the next one's answer.
  auto plugin = std::make_shared<TellovantEmailInviteChannelPlugin>();
  for (const auto& c : cases) {
    const auto callback = send(plugin, channel("email"));
    const auto composer = presented<hostkit::MailComposeViewController>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->subject(), "Join me");
    composer->userFinishes(c.result, c.error);
    composer->userFinishes(hostkit::MailComposeResult::Sent);  // a finished composer answers no more
    EXPECT_EQ(root()->presentedViewController(), nullptr) << "dismissed";
    EXPECT_EQ(callback->outcomes, (std::vector<std::string>{c.outcome}));
  }
  // Asked while mail sending is still switched on, so the refusal does not come from the device's
  // mail setting.
  EXPECT_FALSE(available(plugin, channel("x")));

  // With mail switched off no composer appears. `send` then returns because of the recorded error,
  // not because of a screen.
  hostkit::MailComposeViewController::setCanSendMail(false);
  EXPECT_EQ(send(plugin, channel("email"))->outcomes,
            (std::vector<std::string>{"error: Mail services are not available"}));
}

TEST_F(InviteChannelPluginsTest, TheMailBodyIsTheEscapedTextWithTheGifOrElseTheImage) {
  auto plugin = std::make_shared<TellovantEmailInviteChannelPlugin>();
  auto invite = content();
  // The text holds the four characters <, >, & and ", and the image is omitted, so the expected
  // body is the escaped text alone with no img tag after it.
  invite.withText(std::string("<b>Tom & Jerry</b> say \"hi\"")).withImageUrl(std::string("-"));
  send(plugin, channel("email"), invite);
  auto composer = presented<hostkit::MailComposeViewController>();
  ASSERT_NE(composer, nullptr);
  EXPECT_EQ(composer->messageBody(), "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; say &quot;hi&quot;");
  EXPECT_TRUE(composer->isBodyHTML());
  // The composer must be closed before the next `send`. Left open, it would end that wait at once
  // and be picked up again as the new composer.
  composer->userFinishes(hostkit::MailComposeResult::Cancelled);

  // The GIF's URL is escaped as well: & becomes &amp; and each " becomes &quot;, so a quote inside
  // the URL cannot close the src attribute.
  EXPECT_EQ(TellovantEmailInviteChannelPlugin::mailBody("Hi", "https://cdn.test/a.gif?x=1&y=\"2\""),
            "Hi <br><br> <img src=\"https://cdn.test/a.gif?x=1&amp;y=&quot;2&quot;\">");
  auto withBoth = content();
  withBoth.withGifUrl(std::string("https://cdn.test/a.gif")).withImageUrl(std::string("-"));
  send(plugin, channel("email"), withBoth);
  composer = presented<hostkit::MailComposeViewController>();
  ASSERT_NE(composer, nullptr);
  // The GIF is linked from the body by its URL, so the mail needs no download of it.
  EXPECT_EQ(composer->messageBody(), "Play with me at https://i.test/t0k <br><br> <img src=\"https://cdn.test/a.gif\">");
  composer->userFinishes(hostkit::MailComposeResult::Cancelled);
}

TEST_F(InviteChannelPluginsTest, MessageReportsEachWayTheComposerEndsAndIsAvailableWhenTheDeviceSendsText) {
  // The failed result brings no error object along, unlike the mail composer's, so the expected
  // text is a fixed one.
  const std::pair<hostkit::MessageComposeResult, std::string> cases[] = {
      {hostkit::MessageComposeResult::Sent, "complete"},
      {hostkit::MessageComposeResult::Cancelled, "cancel"},
      {hostkit::MessageComposeResult::Failed, "error: Message sending failed"}};
  auto plugin = std::make_shared<TellovantMessageInviteChannelPlugin>();
  for (const auto& [result, outcome] : cases) {
    const auto callback = send(plugin, channel("sms"));
    const auto composer = presented<hostkit::MessageComposeViewController>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->subject(), "Join me");
    EXPECT_EQ(composer->body(), "Play with me at https://i.test/t0k");
    composer->userFinishes(result);
    // The second finish must be ignored. Otherwise the list would hold the case's outcome followed
    // by "complete".
    composer->userFinishes(hostkit::MessageComposeResult::Sent);
    EXPECT_EQ(root()->presentedViewController(), nullptr);
    EXPECT_EQ(callback->outcomes, (std::vector<std::string>{outcome}));
  }
  // Availability follows the device's ability to send text, so the same plugin and channel id give
  // true before the switch and false after it.
  EXPECT_TRUE(available(plugin, channel("x")));
  hostkit::MessageComposeViewController::setCapabilities(false, false);
  EXPECT_FALSE(available(plugin, channel("x")));
}

TEST_F(InviteChannelPluginsTest, AMessageAttachesTheGifFromTheServerOrElseTheImageAsJpeg) {
  setSystemVersion("12.1");
  auto plugin = std::make_shared<TellovantMessageInviteChannelPlugin>();
  auto both = content();
  // Both files can be loaded, so the single attachment expected below shows that the GIF wins and
  // the image is left out.
  both.withGifUrl(serve(gif)).withImageUrl(serve(pngOf(picture)));
  send(plugin, channel("sms"), both);
  auto composer = presented<hostkit::MessageComposeViewController>();
  ASSERT_NE(composer, nullptr);
  ASSERT_EQ(composer->attachments().size(), 1u);
  EXPECT_EQ(composer->attachments()[0].filename, "image.gif");
  EXPECT_EQ(composer->attachments()[0].typeIdentifier, "public.data");
  // Compared byte for byte, zero bytes included: the GIF is attached as it was downloaded and is
  // not encoded again.
  EXPECT_EQ(std::string(composer->attachments()[0].data.begin(), composer->attachments()[0].data.end()), gif);
  composer->userFinishes(hostkit::MessageComposeResult::Cancelled);

  auto image = content();
  image.withImageUrl(serve(pngOf(picture)));
  send(plugin, channel("sms"), image);
  composer = presented<hostkit::MessageComposeViewController>();
  ASSERT_NE(composer, nullptr);
  ASSERT_EQ(composer->attachments().size(), 1u);
  EXPECT_EQ(composer->attachments()[0].filename, "image.jpg");
  // JPEG does not keep pixels exactly, so the test asks only that the attachment decodes to an
  // image and does not compare it with the original.
  EXPECT_NE(hostkit::Image::imageWithData(composer->attachments()[0].data), nullptr);
  composer->userFinishes(hostkit::MessageComposeResult::Cancelled);

  // A GIF that is not on the web is not fetched: the message goes without an attachment.
  auto local = content();
  // The image of this invite could be loaded. The empty attachment list therefore also shows that
  // a GIF URL which is not fetched does not fall back to the image.
  local.withGifUrl(std::string("file:///etc/hosts")).withImageUrl(serve(pngOf(picture)));
  send(plugin, channel("sms"), local);
  composer = presented<hostkit::MessageComposeViewController>();
  ASSERT_NE(composer, nullptr);
  EXPECT_TRUE(composer->attachments().empty());
  composer->userFinishes(hostkit::MessageComposeResult::Cancelled);

  // The same invite that carried the GIF under 12.1 is sent again with only the version changed,
  // so the missing attachment is due to the version alone.
  setSystemVersion("6.1");
  send(plugin, channel("sms"), both);
  composer = presented<hostkit::MessageComposeViewController>();
  ASSERT_NE(composer, nullptr);
  EXPECT_TRUE(composer->attachments().empty()) << "no attachments before system 7";
  composer->userFinishes(hostkit::MessageComposeResult::Cancelled);
}

TEST_F(InviteChannelPluginsTest, TheShareSheetReportsThePickedActivityAsSubProvider) {
  setSystemVersion("9.0");
  auto plugin = std::make_shared<TellovantNativeShareInviteChannelPlugin>();
  EXPECT_TRUE(available(plugin, channel("x")));

  auto callback = send(plugin, channel("nativeshare"));
  auto sheet = presented<hostkit::ActivityViewController>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->popoverPresentationController(), nullptr) << "a phone shows no popover";
  // These activities are left out of the sheet. Choosing one returns false and leaves the sheet
  // open and unanswered, which is why AirDrop can still be picked on the same sheet afterwards.
  for (const auto type : {hostkit::ActivityType::MESSAGE, hostkit::ActivityType::MAIL, hostkit::ActivityType::PRINT,
                          hostkit::ActivityType::OPEN_IN_IBOOKS}) {
    EXPECT_FALSE(sheet->userChoosesActivity(type)) << type;
  }
  ASSERT_TRUE(sheet->userChoosesActivity(hostkit::ActivityType::AIR_DROP));
  // The referral URL is not shared as an item of its own; it reaches the receiver only as part of
  // the text.
  EXPECT_EQ(sheet->shared()->items, (std::vector<std::optional<std::string>>{"Play with me at https://i.test/t0k"}));
  EXPECT_EQ(sheet->shared()->subjects, (std::vector<std::optional<std::string>>{"Join me"}));
  EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"complete"}));
  EXPECT_EQ(callback->heard, (OptionalProperties{{{"sub_provider", std::string(hostkit::ActivityType::AIR_DROP)}}}));
  EXPECT_EQ(root()->presentedViewController(), nullptr);

  callback = send(plugin, channel("nativeshare"));
  sheet = presented<hostkit::ActivityViewController>();
  // After the cancel, both a later choice and a late failure must be dropped. The outcome stays a
  // single "cancel", and without an activity there is no sub_provider either.
  sheet->userCancels();
  EXPECT_FALSE(sheet->userChoosesActivity(hostkit::ActivityType::AIR_DROP)) << "a closed sheet answers no more";
  sheet->userFailsActivity(hostkit::ActivityType::AIR_DROP, {"com.example", 3, "late"});
  EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(callback->heard, std::nullopt);

  // A failed share still names the activity that was tried, so the core gets the error text and
  // the sub_provider together.
  callback = send(plugin, channel("nativeshare"));
  presented<hostkit::ActivityViewController>()->userFailsActivity(hostkit::ActivityType::POST_TO_FACEBOOK,
                                                                  {"com.example", 3, "Posting failed"});
  EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"error: Posting failed"}));
  EXPECT_EQ(callback->heard,
            (OptionalProperties{{{"sub_provider", std::string(hostkit::ActivityType::POST_TO_FACEBOOK)}}}));
}

TEST_F(InviteChannelPluginsTest, OnATabletTheShareSheetPointsFromTheMiddleWithoutArrow) {
  hostkit::DeviceProfile tablet;
  tablet.userInterfaceIdiom = hostkit::UserInterfaceIdiom::Pad;
  hostkit::Device::setProfile(tablet);
  // The frame is set before sending because the popover's source rectangle is worked out from it:
  // 768 / 2 = 384 and 1024 / 2 = 512, with a size of 1 by 1.
  root()->view()->setFrame({0, 0, 768, 1024});
  send(std::make_shared<TellovantNativeShareInviteChannelPlugin>(), channel("nativeshare"));
  const auto sheet = presented<hostkit::ActivityViewController>();
  ASSERT_NE(sheet, nullptr);
  const auto& popover = sheet->popoverPresentationController();
  ASSERT_NE(popover, nullptr);
  // No permitted direction means that the popover is drawn without an arrow.
  EXPECT_EQ(popover->arrowDirections, 0u);
  EXPECT_EQ(popover->sourceView, root()->view());
  EXPECT_EQ(popover->sourceRect, (hostkit::Rect{384, 512, 1, 1}));
  sheet->userCancels();
}

TEST_F(InviteChannelPluginsTest, AHostsSubclassOfTheSharePluginGetsThePublicForm) {
  // The public form of the share plugin does nothing, so nothing is presented and nothing answered.
  auto callback = std::make_shared<RecordingCallback>();
  TellovantSharedInviteChannelPlugin adapter(std::make_shared<HostSharePlugin>());
  // Called directly and not through `send`, which would wait ten seconds for a screen or an answer
  // and then fail, as neither is expected here. Draining the queue is enough to run whatever the
  // call left there.
  adapter.openNativelyForPresentation(channel("nativeshare"), content().build(), "Ann", "https://i.test/t0k", callback);
  main.drain();
  EXPECT_EQ(root()->presentedViewController(), nullptr);
  EXPECT_TRUE(callback->outcomes.empty());
}

TEST_F(InviteChannelPluginsTest, TwitterPostsOrCancelsAndIsAvailableWithAnAccount) {
  auto plugin = std::make_shared<TellovantTwitterInviteChannelPlugin>();
  // No service type is available until the next line sets one, so the same question is answered
  // with false first and true afterwards.
  EXPECT_FALSE(available(plugin, channel("x")));
  hostkit::ComposeViewController::setAvailableServiceTypes({std::string(hostkit::ComposeViewController::SERVICE_TYPE_TWITTER)});
  EXPECT_TRUE(available(plugin, channel("x")));

  auto invite = content();
  invite.withImageUrl(serve(pngOf(picture)));
  for (const auto& [result, outcome] : {std::pair{hostkit::ComposeViewControllerResult::Done, "complete"},
                                        std::pair{hostkit::ComposeViewControllerResult::Cancelled, "cancel"}}) {
    const auto callback = send(plugin, channel("twitter"), invite);
    const auto composer = presented<hostkit::ComposeViewController>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->initialText(), "Play with me at https://i.test/t0k");
    ASSERT_EQ(composer->images().size(), 1u);
    // The composer gets the decoded picture itself, so its pixels can be compared exactly, unlike
    // the message composer's JPEG.
    EXPECT_EQ(*composer->images()[0], picture);
    composer->userFinishes(result);
    composer->userFinishes(hostkit::ComposeViewControllerResult::Done);
    EXPECT_EQ(root()->presentedViewController(), nullptr);
    EXPECT_EQ(callback->outcomes, (std::vector<std::string>{outcome}));
  }
}

TEST_F(InviteChannelPluginsTest, GenericOpensTheFilledTemplateInTheAppThatAnswersIt) {
  // Both schemes are declared, so the viber case below fails only because no app answers it. The
  // list is written before the application is created.
  app.replaceInfoPlist(R"(<plist version="1.0"><dict>
    <key>LSApplicationQueriesSchemes</key><array><string>whatsapp</string><string>viber</string></array>
  </dict></plist>)");
  const auto application = hostkit::Application::create();
  hostkit::UrlOpener::shared().setHandler([](const hostkit::Url& url) { return url.scheme() == "whatsapp"; });
  auto plugin = std::make_shared<TellovantGenericInviteChannelPlugin>();
  // The %20 between the placeholders belongs to the template and must come through unchanged; only
  // the values put in for the placeholders are encoded.
  const auto whatsapp = channel("whatsapp", "whatsapp://send?text=[APP_INVITE_TEXT]%20[APP_INVITE_URL]");
  EXPECT_TRUE(available(plugin, whatsapp));

  auto callback = send(plugin, whatsapp);
  main.runUntil([&] { return !callback->outcomes.empty(); }, std::chrono::seconds(10));
  EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"complete"}));
  EXPECT_EQ(hostkit::UrlOpener::shared().openedUrls().back(),
            "whatsapp://send?text=Play%20with%20me%20at%20https%3A%2F%2Fi%2Etest%2Ft0k%20https%3A%2F%2Fi%2Etest%2Ft0k");

  const auto viber = channel("viber", "viber://forward?text=[APP_INVITE_TEXT]");
  EXPECT_FALSE(available(plugin, viber));
  callback = send(plugin, viber);
  main.runUntil([&] { return !callback->outcomes.empty(); }, std::chrono::seconds(10));
  EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"cancel"})) << "no app opened it";

  // A channel without a template and one whose template does not form a URL give the same error.
  // This differs from a valid URL that no app opens, which ends as a cancel.
  for (const auto& broken : {channel("kik"), channel("kik", "not a url <[APP_INVITE_TEXT]>")}) {
    EXPECT_EQ(send(plugin, broken)->outcomes, (std::vector<std::string>{"error: UrlScheme is not valid"}));
  }
}

TEST_F(InviteChannelPluginsTest, GenericNeitherOffersNorOpensATemplateOfASchemeTheAppDoesNotAllow) {
  // This test declares no query schemes, so the whatsapp template that opened in the test above is
  // refused here along with the javascript and file ones.
  const auto application = hostkit::Application::create();
  // Some app would answer anything: only the library's rule keeps these URLs shut.
  hostkit::UrlOpener::shared().setHandler([](const hostkit::Url&) { return true; });
  auto plugin = std::make_shared<TellovantGenericInviteChannelPlugin>();
  for (const auto* urlScheme : {"javascript:alert([APP_INVITE_TEXT])", "file:///etc/passwd?x=[APP_INVITE_TEXT]",
                                "whatsapp://send?text=[APP_INVITE_TEXT]"}) {
    const auto refused = channel("messenger", std::string(urlScheme));
    EXPECT_FALSE(available(plugin, refused)) << urlScheme;
    // Presented all the same, it opens nothing.
    const auto callback = send(plugin, refused);
    main.runUntil([&] { return !callback->outcomes.empty(); }, std::chrono::seconds(10));
    EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"cancel"})) << urlScheme;
  }
  // The fixture resets the opener after each test, so an empty list means that none of the three
  // templates was opened.
  EXPECT_EQ(hostkit::UrlOpener::shared().openedUrls(), std::vector<std::string>{});
}

TEST_F(InviteChannelPluginsTest, TheBuiltInPluginsAreRegisteredInOrderWithTwitterOnlyBelowSystem11) {
  const auto registeredIds = [](const std::string& version) {
    setSystemVersion(version);
    std::vector<std::string> ids;
    // The ids are collected in the order of the calls, so the comparisons below check the order of
    // registration as well as the set.
    registerInviteChannelPlugins([&](std::string_view id, const auto& plugin) {
      EXPECT_NE(plugin, nullptr);
      ids.emplace_back(id);
    });
    return ids;
  };
  // The limit lies at 11.0 itself: 10.3 still gets twitter and 11.0 does not, while the order of
  // the other four stays the same.
  EXPECT_EQ(registeredIds("10.3"), (std::vector<std::string>{"email", "sms", "nativeshare", "twitter", "generic"}));
  EXPECT_EQ(registeredIds("11.0"), (std::vector<std::string>{"email", "sms", "nativeshare", "generic"}));
}

TEST_F(InviteChannelPluginsTest, AScriptedUserAnswersEachSystemScreenOnceItIsShown) {
  // As a host app without a person at the screen scripts it: sends every message, shares by AirDrop.
  hostkit::ViewController::setScriptedUser([](const std::shared_ptr<hostkit::ViewController>& shown) {
    if (auto message = std::dynamic_pointer_cast<hostkit::MessageComposeViewController>(shown)) {
      message->userFinishes(hostkit::MessageComposeResult::Sent);
    } else if (auto sheet = std::dynamic_pointer_cast<hostkit::ActivityViewController>(shown)) {
      sheet->userChoosesActivity(hostkit::ActivityType::AIR_DROP);
    }
  });
  const std::pair<std::shared_ptr<TellovantInviteChannelPlugin>, OptionalProperties> cases[] = {
      {std::make_shared<TellovantMessageInviteChannelPlugin>(), std::nullopt},
      {std::make_shared<TellovantNativeShareInviteChannelPlugin>(),
       OptionalProperties{{{"sub_provider", std::string(hostkit::ActivityType::AIR_DROP)}}}},
  };
  for (const auto& [plugin, properties] : cases) {
    const auto callback = send(plugin, channel("any"));
    // When `send` returns, the screen is up but the script has not acted yet. Its action waits in
    // the main queue until the `runUntil` below.
    ASSERT_NE(root()->presentedViewController(), nullptr);
    EXPECT_TRUE(callback->outcomes.empty()) << "the user acts after the screen was shown";
    EXPECT_TRUE(main.runUntil([&] { return !callback->outcomes.empty(); }, std::chrono::seconds(10)));
    // Runs anything still queued before the comparison, so a second answer would be noticed.
    main.drain();
    EXPECT_EQ(callback->outcomes, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(callback->heard, properties);
    EXPECT_EQ(root()->presentedViewController(), nullptr);
  }

  // A screen dismissed before the user got to it is left alone.
  const auto callback = send(std::make_shared<TellovantMessageInviteChannelPlugin>(), channel("sms"));
  // Dismissed between showing the screen and the script's turn. Draining then gives the script its
  // chance, and neither "complete" nor "cancel" may come out of it.
  root()->dismissViewControllerAnimated(false, nullptr);
  main.drain();
  EXPECT_TRUE(callback->outcomes.empty());
}

TEST_F(InviteChannelPluginsTest, ASecondInvitePresentedWhileOneIsShownFailsAndTheFirstStillAnswers) {
  auto plugin = std::make_shared<TellovantMessageInviteChannelPlugin>();
  const auto first = send(plugin, channel("sms"));
  // Fetched before the second send, so the test keeps hold of the first invite's composer whatever
  // the second one does.
  const auto composer = presented<hostkit::MessageComposeViewController>();
  const auto second = send(plugin, channel("sms"));
  // The wait inside the second `send` ends at once because the first composer is still presented,
  // so the second callback may not have been answered yet and needs this wait of its own.
  main.runUntil([&] { return !second->outcomes.empty(); }, std::chrono::seconds(10));
  EXPECT_EQ(second->outcomes, (std::vector<std::string>{"error: Another screen is already presented"}));
  // The refused second invite must not have dismissed the first composer or taken over its answer.
  composer->userFinishes(hostkit::MessageComposeResult::Sent);
  EXPECT_EQ(first->outcomes, (std::vector<std::string>{"complete"}));
}

}  // namespace
}  // namespace tellovant::ios

// Push and notifications end to end against the emulator through the real HTTP path: the use cases
// over the communication layer register a device token, switch push off and on, send a notification
// from one user to another, who lists, counts and marks it read; and a push the emulator's push
// service delivers is parsed and processed like a tapped push.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/pushnotifications/get_notifications_count_use_case.h"
#include "sdk/pushnotifications/get_notifications_use_case.h"
#include "sdk/pushnotifications/is_push_notifications_enabled_use_case.h"
#include "sdk/pushnotifications/process_push_notification_composite_use_case.h"
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"
#include "sdk/pushnotifications/register_on_push_server_use_case.h"
#include "sdk/pushnotifications/send_notifications_use_case.h"
#include "sdk/pushnotifications/set_notifications_read_use_case.h"
#include "sdk/pushnotifications/set_push_notifications_enabled_use_case.h"
#include "sdk/tellovant_api_exception.h"
#include "tests/integration/users_fixture.h"
#include "tests/support/fake_session_state_checker.h"

namespace tellovant::integration {
namespace {

using namespace sdk::pushnotifications;

// Each notification and its click flag are pushed together, so index i of both vectors describes
// the same call and a test can check them as a pair.
class RecordingListener final : public NotificationListener {
 public:
  bool onNotificationReceived(const std::shared_ptr<Notification>& notification, bool wasClicked) override {
    received.push_back(notification);
    clicked.push_back(wasClicked);
    return true;
  }
  std::vector<std::shared_ptr<Notification>> received;
  std::vector<bool> clicked;
};

// Any attempt to open a URL is recorded as a test failure, but ADD_FAILURE is non-fatal, so the
// test still runs on to its end.
class NoLinks final : public core::LinkHandler {
 public:
  void openUrl(std::string_view) override { ADD_FAILURE() << "no URL was to be opened"; }
};

// What `become` needs to hand the device back to a user without a new sign-in. Both strings are
// empty if the sign-in failed.
struct Account {
  std::string userId;
  std::string sessionId;
};

class NotificationsTest : public UsersFixture {
 protected:
  NotificationsTest() {
    env.resolver->injectComponentInstance<core::SessionStateChecker>(
        std::make_shared<test_support::FakeSessionStateChecker>(true));
    env.resolver->injectComponentInstance<core::LinkHandler>(std::make_shared<NoLinks>());
    // The first test expects this code as the language of the registered push target, so the two
    // have to be changed together.
    env.repository<sdk::internal::l10n::LocalizationAppRepo>()->setUserLanguageCode(std::string("de"));
  }

  // Signs a new user named `displayName` in on the device; the device is theirs until `become`.
  Account signUp(const std::string& displayName) {
    // With the previous user's id and password gone from storage, signIn has no stored account to
    // return to. That is what makes a second signUp in the same test yield a different user.
    storage->remove("user_id");
    storage->remove("user_password");
    const auto user = signIn();
    if (!user) return {};
    olvex::THPrivateUser update;
    update.__set_displayName(displayName);
    // The name is written directly into the emulator's state, where no SDK call is involved. The
    // tests later see it in place of the display name markers.
    server.state().updateUserById(user->getId().value(), update);
    return {user->getId().value(), env.session->getSessionId().value()};
  }
  // Makes the device `account`'s again.
  void become(const Account& account) {
    // The session id and the stored user id change together, and no sign-in takes place: the
    // account goes on with the session it got in signUp.
    env.session->setSessionId(account.sessionId);
    storage->putString("user_id", account.userId);
  }

  // Waits first, since the outcome is only known once the callback has run. The failure may be
  // null even without success, so the message guards against it.
  void expectCompleted(const std::shared_ptr<AwaitedCompletion>& completion) {
    await(completion);
    EXPECT_TRUE(completion->succeeded) << (completion->failure ? completion->failure->toString() : "");
  }
  // An answer without a value reads as false, so only a true result proves that the call was
  // answered.
  bool pushEnabled() {
    auto answer = std::make_shared<AwaitedCallback<bool>>();
    InjectorClass::create<IsPushNotificationsEnabledUseCase>()->execute(answer);
    await(answer);
    return answer->value.value_or(false);
  }
  // A missing answer becomes -1, which no real count can be, so even a comparison with 0 fails
  // when the call did not succeed.
  int32_t count(std::shared_ptr<NotificationsCountQuery> query) {
    auto answer = std::make_shared<AwaitedCallback<int32_t>>();
    InjectorClass::create<GetNotificationsCountUseCase>()->execute(std::move(query), answer);
    await(answer);
    return answer->value.value_or(-1);
  }
  // The token goes to whichever account the device holds at this moment, so call signUp or
  // `become` for the intended user first.
  void registerDevice(const std::string& token) {
    auto registered = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<RegisterOnPushServerUseCase>()->execute(token, registered);
    expectCompleted(registered);
  }
  // The sender is the account the device currently holds. A missing summary is recorded as a
  // failure and returned as null without ending the test, so a caller that reads the summary must
  // check it first.
  std::shared_ptr<NotificationsSummary> send(std::vector<std::string> recipients,
                                             std::shared_ptr<NotificationContent> content) {
    auto summary = std::make_shared<AwaitedCallback<std::shared_ptr<NotificationsSummary>>>();
    InjectorClass::create<SendNotificationsUseCase>()->execute(std::move(recipients), std::move(content), summary);
    await(summary);
    EXPECT_TRUE(summary->value) << (summary->failure ? summary->failure->toString() : "");
    return summary->value.value_or(nullptr);
  }
};

TEST_F(NotificationsTest, TokenSwitchSendListCountAndMarkRead) {
  const Account ann = signUp("Ann");
  // Bob signs up last, so the device holds his session when the token is registered and the target
  // is filed under his id.
  const Account bob = signUp("Bob");

  // Bob's device registers its token with his language, the system and no sandbox flag.
  registerDevice("bob-device-token");
  const auto targets = server.notifications().pushTargetsOf(bob.userId);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.front().token, "bob-device-token");
  EXPECT_EQ(targets.front().language, "de");
  EXPECT_EQ(targets.front().platformId, olvex::THDeviceOs::IOS);
  EXPECT_FALSE(targets.front().__isset.iosSandbox);

  // Off comes before on, so the second round has to undo the first, and push is enabled again
  // before Ann sends her notification.
  for (const bool enabled : {false, true}) {
    auto switched = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<SetPushNotificationsEnabledUseCase>()->execute(enabled, switched);
    expectCompleted(switched);
    EXPECT_EQ(pushEnabled(), enabled);
  }

  become(ann);
  // By the time Bob lists the notification, the bracketed markers have become the names given to
  // signUp: the text reads "Ann says hi" and the title "Hello Bob".
  auto content = NotificationContent::notificationWithText(std::string("[SENDER_DISPLAY_NAME] says hi"));
  content->withTitle(std::string("Hello [RECEIVER_DISPLAY_NAME]"));
  const auto summary = send({bob.userId}, content);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->getSuccessfullySentCount(), 1);

  // Listing, counting and marking act for the account the device holds, so the device must be
  // Bob's again before his notifications are read.
  become(bob);
  auto listed = std::make_shared<AwaitedCallback<std::vector<std::shared_ptr<Notification>>>>();
  InjectorClass::create<GetNotificationsUseCase>()->execute(NotificationsQuery::unread(), listed);
  await(listed);
  ASSERT_TRUE(listed->value) << (listed->failure ? listed->failure->toString() : "");
  ASSERT_EQ(listed->value->size(), 1u);
  // The reference points into the list owned by `listed`, which lives until the end of the test.
  const auto& notification = *listed->value->front();
  EXPECT_EQ(notification.getText(), "Ann says hi");
  EXPECT_EQ(notification.getTitle(), "Hello Bob");
  EXPECT_EQ(notification.getType(), Notification::NotificationType::DIRECT);
  EXPECT_FALSE(notification.wasRead());
  EXPECT_EQ(count(NotificationsCountQuery::unread()), 1);

  auto marked = std::make_shared<AwaitedCompletion>();
  InjectorClass::create<SetNotificationsReadUseCase>()->execute({notification.getId()}, true, marked);
  expectCompleted(marked);
  // Marking moves the single notification from one count to the other: unread drops from 1 to 0,
  // and read is then 1.
  EXPECT_EQ(count(NotificationsCountQuery::unread()), 0);
  EXPECT_EQ(count(NotificationsCountQuery::read()), 1);
}

TEST_F(NotificationsTest, LayerSendsTheArgumentsAsGivenAndLeavesAbsentOnesOut) {
  const std::string ann = signUp("Ann").userId;
  ASSERT_EQ(
      run(layer->registerPushTarget(std::string("t1"), std::nullopt, core::OperationSystem::TEST_ENV, std::nullopt))
          .completions,
      1);
  ASSERT_EQ(run(layer->registerPushTarget(std::string("t2"), std::string("en"), core::OperationSystem::IOS, false))
                .completions,
            1);
  // The checks below rely on registration order: index 0 is "t1" and index 1 is "t2".
  const auto targets = server.notifications().pushTargetsOf(ann);
  ASSERT_EQ(targets.size(), 2u);
  // The first call did name a system, TEST_ENV, yet no platformId may arrive for it. Language and
  // sandbox flag were passed as nullopt.
  EXPECT_FALSE(targets[0].__isset.language || targets[0].__isset.platformId || targets[0].__isset.iosSandbox);
  // Thrift's __isset tells a field that was sent as false from one that was not sent, so the flag
  // and the value are checked separately.
  EXPECT_TRUE(targets[1].__isset.iosSandbox);
  EXPECT_FALSE(targets[1].iosSandbox);

  olvex::THNotification news;
  news.__set_type(1);
  // The title is set to an empty string and not left out, because a notification without a title
  // is refused on conversion, as the end of this test shows.
  news.__set_title("");
  news.__set_text("news");
  news.__set_actionType(0);
  news.__set_actionsArgs({});
  // The same struct is delivered twice, and the returned ids are what tell the two notifications
  // apart below.
  const std::string first = server.notifications().notifyUser(ann, news);
  const std::string second = server.notifications().notifyUser(ann, news);
  ASSERT_EQ(run(layer->setNotificationsRead(std::vector<std::string>{first, second}, true)).completions, 1);
  // Both were marked read, and this takes the second one back. One read notification remains, and
  // the unread list holds only `second`.
  ASSERT_EQ(run(layer->setNotificationsRead(std::vector<std::string>{second}, false)).completions, 1);
  // Comparing the whole vector also checks that the stream emitted exactly one count.
  EXPECT_EQ(run(layer->getNotificationsCount(NotificationsCountQuery::read())).items, std::vector<int32_t>{1});
  const auto unread = run(layer->getNotifications(NotificationsQuery::unread()));
  ASSERT_EQ(unread.items.size(), 1u);
  ASSERT_EQ(unread.items.front().size(), 1u);
  EXPECT_EQ(unread.items.front().front()->getId(), second);

  // A listed notification the converter refuses fails the whole list.
  olvex::THNotification untitled = news;
  // Clearing the flag keeps the title from being written, although the copied struct still holds
  // its empty string.
  untitled.__isset.title = false;
  server.notifications().notifyUser(ann, untitled);
  EXPECT_EQ(run(layer->getNotifications(NotificationsQuery::readAndUnread())).failure()->message(),
            "Title can not be null, use empty string");
}

TEST_F(NotificationsTest, ServerRefusalsReachTheCallback) {
  signUp("Ann");
  auto summary = std::make_shared<AwaitedCallback<std::shared_ptr<NotificationsSummary>>>();
  // The expected message names the missing template and not the recipient "123", so the refusal
  // checked here is the one for the template.
  InjectorClass::create<SendNotificationsUseCase>()->execute(
      {"123"}, NotificationContent::notificationFromTemplate(std::string("missing")), summary);
  await(summary);
  ASSERT_TRUE(summary->failure);
  // The failure is held through a more general type. The cast reaches the list of API errors, and
  // the assertion after it stops the test before a null pointer is used.
  const auto* apiError = dynamic_cast<const sdk::TellovantApiException*>(summary->failure.get());
  ASSERT_NE(apiError, nullptr);
  EXPECT_EQ(apiError->getApiErrors()->front()->getMessage(), "No notification template named missing");
}

TEST_F(NotificationsTest, DeliveredPushIsParsedMarkedReadAndHandedToTheAppListener) {
  const Account ann = signUp("Ann");
  const Account bob = signUp("Bob");
  registerDevice("bob-device");

  become(ann);
  auto content = NotificationContent::notificationWithText(std::string("Look at this"));
  // The action and its argument have to survive the trip through the push payload; the listener's
  // copy is compared with them at the end.
  content->withAction(Notification::ActionType::OPEN_PROFILE).addActionData("$user_id", ann.userId);
  send({bob.userId}, content);
  // Bob has one registered device and Ann has none, so a single send must produce a single push.
  const auto pushes = server.notifications().deliveredPushes();
  ASSERT_EQ(pushes.size(), 1u);

  // Bob's device receives the push and he taps it.
  become(bob);
  // The cast gives null for any other kind of container, and the assertion then ends the test
  // before the container is used.
  auto container = std::dynamic_pointer_cast<VisibleNotificationContainer>(
      NotificationContainer::tryCreateByLookUpTellovantData(pushes.front().payload, std::string("Look at this")));
  ASSERT_NE(container, nullptr);
  // The tap has to be recorded before processing starts, since the listener is expected to receive
  // this flag as true.
  container->setWasClicked();
  auto listener = std::make_shared<RecordingListener>();
  // Set before execute, so that the listener is already in place when processing reaches it.
  env.repository<PushNotificationsStateAppRepo>()->setNotificationListener(listener);
  InjectorClass::create<ProcessPushNotificationCompositeUseCase>()->execute(container);
  // Processing goes on while the main loop runs, so the loop is driven until the listener has an
  // entry; the checks on received.front() depend on it.
  env.runMainUntil([&] { return !listener->received.empty(); });
  EXPECT_EQ(listener->clicked, std::vector<bool>{true});
  EXPECT_EQ(listener->received.front()->getActionData().at("$user_id"), ann.userId);
  EXPECT_EQ(listener->received.front()->getAction(), Notification::Type::OPEN_PROFILE);
  // The read-status change went out before the listener was called.
  EXPECT_EQ(requestsOf("setNotificationsStatus"), 1u);
  // Confirms on the server's side that the tapped notification, Bob's only one, no longer counts
  // as unread.
  EXPECT_EQ(count(NotificationsCountQuery::unread()), 0);
}

}  // namespace
}  // namespace tellovant::integration

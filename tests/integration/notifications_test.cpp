// Push and notifications end to end against the emulator through the real HTTP path: the use cases
// over the communication layer register a device token, switch push off and on, send a notification
// from one user to another, who lists, counts and marks it read; and a push the emulator's push
// service delivers is parsed and processed like a tapped push.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/internal/functional/reactive/default_schedulers_factory.h"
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
#include "tests/integration/pipeline_fixture.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/injection_scoped_default_injector.h"

namespace tellovant::integration {
namespace {

using namespace sdk::pushnotifications;
using core::component::ComponentResolver;
using core::component::Injector;
using core::component::InjectorClass;
using namespace std::chrono_literals;

// The outcome of one use-case run, delivered on the main thread.
template <class T>
class Answer final : public sdk::Callback<T> {
 public:
  void onSuccess(T result) override { value = std::move(result); }
  void onFailure(sdk::TellovantExceptionPtr failure) override { error = failure; }
  std::optional<T> value;
  sdk::TellovantExceptionPtr error;
  bool done() const { return value.has_value() || static_cast<bool>(error); }
};

class Completion final : public sdk::CompletionCallback {
 public:
  void onSuccess() override { succeeded = true; }
  void onFailure(sdk::TellovantExceptionPtr failure) override { error = failure; }
  bool succeeded = false;
  sdk::TellovantExceptionPtr error;
  bool done() const { return succeeded || static_cast<bool>(error); }
};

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

class NoLinks final : public core::LinkHandler {
 public:
  void openUrl(std::string_view) override { ADD_FAILURE() << "no URL was to be opened"; }
};

class NotificationsTest : public PipelineFixture {
 protected:
  NotificationsTest() {
    mainQueue.bindToCurrentThread();
    resolver->injectComponentInstance<core::communication::CommunicationLayer>(layer);
    resolver->injectComponentInstance<CoreSessionRepoHolder>(holder);
    resolver->injectComponentInstance<sdk::internal::functional::reactive::SchedulersFactory>(
        std::make_shared<sdk::internal::functional::reactive::DefaultSchedulersFactory>());
    resolver->injectComponentInstance<sdk::internal::functional::reactive::Scheduler>(
        std::make_shared<ios::TellovantRXSchedulerComponent>(mainQueue));
    resolver->injectComponentInstance<core::SuperProperties>(superProperties);
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SessionStateChecker>(
        std::make_shared<test_support::FakeSessionStateChecker>(true));
    resolver->injectComponentInstance<core::UiThreadHandler>(
        std::make_shared<ios::TellovantUiThreadHandler>(mainQueue));
    resolver->injectComponentInstance<core::LinkHandler>(std::make_shared<NoLinks>());
    resolver->getRepository<sdk::internal::l10n::LocalizationAppRepo>()->setUserLanguageCode(std::string("de"));
  }

  // Opens a session for a new user named `displayName` and makes it the layer's current one.
  std::string signIn(const std::string& displayName) {
    const auto answer = authenticate();
    const std::string userId = answer->getPrivateUser()->getId().value();
    olvex::THPrivateUser update;
    update.__set_displayName(displayName);
    server.state().updateUserById(userId, update);
    storage->putString("user_id", userId);
    return userId;
  }
  void become(const std::string& sessionId, const std::string& userId) {
    session->setSessionId(sessionId);
    storage->putString("user_id", userId);
  }

  template <class C>
  void await(const C& callback) {
    ASSERT_TRUE(mainQueue.runUntil([&] { return callback->done(); }, 10s));
  }
  void expectCompleted(const std::shared_ptr<Completion>& completion) {
    await(completion);
    EXPECT_TRUE(completion->succeeded) << (completion->error ? completion->error->toString() : "");
  }
  bool pushEnabled() {
    auto answer = std::make_shared<Answer<bool>>();
    InjectorClass::create<IsPushNotificationsEnabledUseCase>()->execute(answer);
    await(answer);
    return answer->value.value_or(false);
  }
  int32_t count(std::shared_ptr<NotificationsCountQuery> query) {
    auto answer = std::make_shared<Answer<int32_t>>();
    InjectorClass::create<GetNotificationsCountUseCase>()->execute(std::move(query), answer);
    await(answer);
    return answer->value.value_or(-1);
  }

  hostkit::MainQueue mainQueue;
  std::shared_ptr<ComponentResolver> resolver = std::make_shared<ComponentResolver>();
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<Injector>(resolver)};
};

TEST_F(NotificationsTest, TokenSwitchSendListCountAndMarkRead) {
  const std::string ann = signIn("Ann");
  const std::string annSession = *session->getSessionId();
  const std::string bob = signIn("Bob");
  const std::string bobSession = *session->getSessionId();

  // Bob's device registers its token with his language, the system and no sandbox flag.
  auto registered = std::make_shared<Completion>();
  InjectorClass::create<RegisterOnPushServerUseCase>()->execute(std::string("bob-device-token"), registered);
  expectCompleted(registered);
  const auto targets = server.notifications().pushTargetsOf(bob);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.front().token, "bob-device-token");
  EXPECT_EQ(targets.front().language, "de");
  EXPECT_EQ(targets.front().platformId, olvex::THDeviceOs::IOS);
  EXPECT_FALSE(targets.front().__isset.iosSandbox);

  for (const bool enabled : {false, true}) {
    auto switched = std::make_shared<Completion>();
    InjectorClass::create<SetPushNotificationsEnabledUseCase>()->execute(enabled, switched);
    expectCompleted(switched);
    EXPECT_EQ(pushEnabled(), enabled);
  }

  become(annSession, ann);
  auto content = NotificationContent::notificationWithText(std::string("[SENDER_DISPLAY_NAME] says hi"));
  content->withTitle(std::string("Hello [RECEIVER_DISPLAY_NAME]"));
  auto summary = std::make_shared<Answer<std::shared_ptr<NotificationsSummary>>>();
  InjectorClass::create<SendNotificationsUseCase>()->execute({bob}, content, summary);
  await(summary);
  ASSERT_TRUE(summary->value) << (summary->error ? summary->error->toString() : "");
  EXPECT_EQ((*summary->value)->getSuccessfullySentCount(), 1);

  become(bobSession, bob);
  auto listed = std::make_shared<Answer<std::vector<std::shared_ptr<Notification>>>>();
  InjectorClass::create<GetNotificationsUseCase>()->execute(NotificationsQuery::unread(), listed);
  await(listed);
  ASSERT_TRUE(listed->value) << (listed->error ? listed->error->toString() : "");
  ASSERT_EQ(listed->value->size(), 1u);
  const auto& notification = *listed->value->front();
  EXPECT_EQ(notification.getText(), "Ann says hi");
  EXPECT_EQ(notification.getTitle(), "Hello Bob");
  EXPECT_EQ(notification.getType(), Notification::NotificationType::DIRECT);
  EXPECT_FALSE(notification.wasRead());
  EXPECT_EQ(count(NotificationsCountQuery::unread()), 1);

  auto marked = std::make_shared<Completion>();
  InjectorClass::create<SetNotificationsReadUseCase>()->execute({notification.getId()}, true, marked);
  expectCompleted(marked);
  EXPECT_EQ(count(NotificationsCountQuery::unread()), 0);
  EXPECT_EQ(count(NotificationsCountQuery::read()), 1);
}

TEST_F(NotificationsTest, LayerSendsTheArgumentsAsGivenAndLeavesAbsentOnesOut) {
  const std::string ann = signIn("Ann");
  ASSERT_EQ(
      run(layer->registerPushTarget(std::string("t1"), std::nullopt, core::OperationSystem::TEST_ENV, std::nullopt))
          .completions,
      1);
  ASSERT_EQ(run(layer->registerPushTarget(std::string("t2"), std::string("en"), core::OperationSystem::IOS, false))
                .completions,
            1);
  const auto targets = server.notifications().pushTargetsOf(ann);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_FALSE(targets[0].__isset.language || targets[0].__isset.platformId || targets[0].__isset.iosSandbox);
  EXPECT_TRUE(targets[1].__isset.iosSandbox);
  EXPECT_FALSE(targets[1].iosSandbox);

  olvex::THNotification news;
  news.__set_type(1);
  news.__set_title("");
  news.__set_text("news");
  news.__set_actionType(0);
  news.__set_actionsArgs({});
  const std::string first = server.notifications().notifyUser(ann, news);
  const std::string second = server.notifications().notifyUser(ann, news);
  ASSERT_EQ(run(layer->setNotificationsRead(std::vector<std::string>{first, second}, true)).completions, 1);
  ASSERT_EQ(run(layer->setNotificationsRead(std::vector<std::string>{second}, false)).completions, 1);
  EXPECT_EQ(run(layer->getNotificationsCount(NotificationsCountQuery::read())).items, std::vector<int32_t>{1});
  const auto unread = run(layer->getNotifications(NotificationsQuery::unread()));
  ASSERT_EQ(unread.items.size(), 1u);
  ASSERT_EQ(unread.items.front().size(), 1u);
  EXPECT_EQ(unread.items.front().front()->getId(), second);

  // A listed notification the converter refuses fails the whole list.
  olvex::THNotification untitled = news;
  untitled.__isset.title = false;
  server.notifications().notifyUser(ann, untitled);
  EXPECT_EQ(run(layer->getNotifications(NotificationsQuery::readAndUnread())).failure()->message(),
            "Title can not be null, use empty string");
}

TEST_F(NotificationsTest, ServerRefusalsReachTheCallback) {
  signIn("Ann");
  auto summary = std::make_shared<Answer<std::shared_ptr<NotificationsSummary>>>();
  InjectorClass::create<SendNotificationsUseCase>()->execute(
      {"123"}, NotificationContent::notificationFromTemplate(std::string("missing")), summary);
  await(summary);
  ASSERT_TRUE(summary->error);
  const auto* apiError = dynamic_cast<const sdk::TellovantApiException*>(summary->error.get());
  ASSERT_NE(apiError, nullptr);
  EXPECT_EQ(apiError->getApiErrors()->front()->getMessage(), "No notification template named missing");
}

TEST_F(NotificationsTest, DeliveredPushIsParsedMarkedReadAndHandedToTheAppListener) {
  const std::string ann = signIn("Ann");
  const std::string annSession = *session->getSessionId();
  const std::string bob = signIn("Bob");
  const std::string bobSession = *session->getSessionId();
  auto registered = std::make_shared<Completion>();
  InjectorClass::create<RegisterOnPushServerUseCase>()->execute(std::string("bob-device"), registered);
  expectCompleted(registered);

  become(annSession, ann);
  auto content = NotificationContent::notificationWithText(std::string("Look at this"));
  content->withAction(Notification::ActionType::OPEN_PROFILE).addActionData("$user_id", ann);
  auto summary = std::make_shared<Answer<std::shared_ptr<NotificationsSummary>>>();
  InjectorClass::create<SendNotificationsUseCase>()->execute({bob}, content, summary);
  await(summary);
  const auto pushes = server.notifications().deliveredPushes();
  ASSERT_EQ(pushes.size(), 1u);

  // Bob's device receives the push and he taps it.
  become(bobSession, bob);
  auto container = std::dynamic_pointer_cast<VisibleNotificationContainer>(
      NotificationContainer::tryCreateByLookUpTellovantData(pushes.front().payload, std::string("Look at this")));
  ASSERT_NE(container, nullptr);
  container->setWasClicked();
  auto listener = std::make_shared<RecordingListener>();
  resolver->getRepository<PushNotificationsStateAppRepo>()->setNotificationListener(listener);
  InjectorClass::create<ProcessPushNotificationCompositeUseCase>()->execute(container);
  ASSERT_TRUE(mainQueue.runUntil([&] { return !listener->received.empty(); }, 10s));
  EXPECT_EQ(listener->clicked, std::vector<bool>{true});
  EXPECT_EQ(listener->received.front()->getActionData().at("$user_id"), ann);
  EXPECT_EQ(listener->received.front()->getAction(), Notification::Type::OPEN_PROFILE);
  // The read-status change went out before the listener was called.
  EXPECT_EQ(requestsOf("setNotificationsStatus"), 1u);
  EXPECT_EQ(count(NotificationsCountQuery::unread()), 0);
}

}  // namespace
}  // namespace tellovant::integration

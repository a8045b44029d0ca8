// Incoming push processing: who is asked, in which order, on which thread, and when; the pending push
// that waits for initialisation and its expiry; opening the URL of an opened push.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/pushnotifications/invoke_notification_listeners_and_mart_as_sent_use_case.h"
#include "sdk/pushnotifications/mark_notification_as_read_and_invoke_listener_use_case.h"
#include "sdk/pushnotifications/process_push_notification_composite_use_case.h"
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/stub_communication_layer.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::pushnotifications {
namespace {

using internal::core::LinkHandler;
using internal::core::SessionStateChecker;
using internal::core::UiThreadHandler;
using internal::core::component::ComponentKeys;
using internal::core::component::ComponentResolver;
using internal::core::component::Injector;
using internal::core::component::InjectorClass;
using internal::core::exception::IllegalArgumentException;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using test_support::recordingLogPrinter;
using Events = std::vector<std::string>;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// The id stored as the signed-in user and the default addressee of push(), so a push is for the
// current user unless a test says otherwise.
constexpr const char* kUser = "1000001";

// What happened, in order, across threads.
class Journal {
 public:
  // Entries can come from more than one thread, so access goes through the lock. events() returns
  // a copy, which lets a test compare or count without holding it.
  void add(std::string event) {
    std::lock_guard guard(lock_);
    events_.push_back(std::move(event));
  }
  Events events() const {
    std::lock_guard guard(lock_);
    return events_;
  }
  void clear() {
    std::lock_guard guard(lock_);
    events_.clear();
  }

 private:
  mutable std::mutex lock_;
  Events events_;
};

class RecordingListener final : public NotificationListener {
 public:
  enum class Answer { kConsume, kPass, kThrow };
  RecordingListener(std::string name, Answer answer, Journal& journal)
      : name_(std::move(name)), answer_(answer), journal_(journal) {}

  // The call is recorded before the answer is given, so a listener that throws still leaves its
  // entry. An entry reads "app n1", or "app n1 clicked" for an opened push.
  bool onNotificationReceived(const std::shared_ptr<Notification>& notification, bool wasClicked) override {
    journal_.add(name_ + " " + notification->getId() + (wasClicked ? " clicked" : ""));
    threads.push_back(std::this_thread::get_id());
    if (answer_ == Answer::kThrow) throw std::runtime_error("listener broke");
    return answer_ == Answer::kConsume;
  }

  // Not guarded by a lock, so it may be read only once the callbacks have run, as after draining
  // the main queue.
  std::vector<std::thread::id> threads;

 private:
  std::string name_;
  Answer answer_;
  // Held by reference, so the journal has to outlive the listener.
  Journal& journal_;
};

class RecordingLinkHandler final : public LinkHandler {
 public:
  explicit RecordingLinkHandler(Journal& journal) : journal_(journal) {}
  void openUrl(std::string_view url) override { journal_.add("open " + std::string(url)); }

 private:
  Journal& journal_;
};

// Answers the read-status change, or fails it when `failure` is set.
class ReadStatusServer final : public test_support::StubCommunicationLayer {
 public:
  explicit ReadStatusServer(Journal& journal) : journal_(journal) {}
  // Records the request before it succeeds or fails, so a failed change shows in the journal too.
  // For the id n1 the entry is "mark n1 read".
  Observable<Void> setNotificationsRead(OptionalTexts ids, bool read) override {
    std::string event = "mark";
    for (const auto& id : ids.value_or(std::vector<std::string>{})) event += " " + id;
    journal_.add(event + (read ? " read" : " unread"));
    if (failure) return Observable<Void>::error(failure);
    return Observable<Void>::just(Void{});
  }
  // Null at first, which means success. Once set, it stays in force for the requests that follow.
  std::exception_ptr failure;

 private:
  Journal& journal_;
};

// Builds an unread push with fixed texts. Passing std::nullopt as the user gives a push addressed
// to nobody, which is different from leaving the argument out.
std::shared_ptr<VisibleNotificationContainer> push(const std::string& id, int32_t action, bool clicked,
                                                   std::optional<std::string> user = kUser,
                                                   ActionData data = ActionData{}) {
  auto notification = std::make_shared<Notification>(id, false, Notification::NotificationType::DIRECT, 1,
                                                     std::string("title"), std::string("text"), action, data);
  auto container = std::make_shared<VisibleNotificationContainer>(std::move(user), notification);
  if (clicked) container->setWasClicked();
  return container;
}

std::shared_ptr<VisibleNotificationContainer> openUrl(const std::string& id, std::optional<std::string> url,
                                                      bool clicked = true) {
  ActionData data;
  // Without a URL the "$url" key is left out altogether, which gives an opened URL push that has
  // nothing to open.
  if (url) data.emplace("$url", *url);
  return push(id, Notification::ActionType::OPEN_URL, clicked, kUser, data);
}

// Sets up a signed-in, initialised SDK with recording doubles in place of the server, the link
// handler and the app's listener. The order of the members matters: the journal comes before the
// doubles that refer to it, and the server before the resolver that is built from it. Destruction
// runs the other way round, so the journal outlives them.
class PushProcessingTest : public ::testing::Test {
 protected:
  PushProcessingTest() {
    recordingLogPrinter()->clear();
    env.storage->putString("user_id", kUser);
    env.resolver->injectComponentInstance<SessionStateChecker>(checker);
    env.resolver->injectComponentInstance<LinkHandler>(std::make_shared<RecordingLinkHandler>(journal));
    // The repository comes from the same resolver that serves the use cases, so the listener set
    // here is the one they ask, and a pending push they save can be read back through it.
    state = env.resolver->getRepository<PushNotificationsStateAppRepo>();
    state->setNotificationListener(app);
  }

  void process(const std::shared_ptr<VisibleNotificationContainer>& container) {
    InjectorClass::create<ProcessPushNotificationCompositeUseCase>()->execute(container);
  }
  // Runs the main queue until `count` events were recorded.
  void runUntilEvents(size_t count) {
    // The delivery of an opened push is queued only after the read mark was answered, so a test
    // has to wait for the count and can not rely on one drain(). The drain afterwards runs what is
    // still queued, so that a surplus event shows up as well.
    env.runMainUntil([&] { return journal.events().size() >= count; });
    env.mainQueue.drain();
  }
  size_t linesWith(const std::string& text) const {
    size_t count = 0;
    // The comparison adds 0 or 1, so this counts the lines that contain the text, not how often it
    // occurs.
    for (const auto& line : recordingLogPrinter()->lines()) count += line.find(text) != std::string::npos;
    return count;
  }

  test_support::ScopedFakeClock clock;
  Journal journal;
  std::shared_ptr<test_support::FakeSessionStateChecker> checker =
      std::make_shared<test_support::FakeSessionStateChecker>(true);
  std::shared_ptr<ReadStatusServer> server = std::make_shared<ReadStatusServer>(journal);
  std::shared_ptr<RecordingListener> app =
      std::make_shared<RecordingListener>("app", RecordingListener::Answer::kPass, journal);
  test_support::UseCaseTestResolver env{server};
  std::shared_ptr<PushNotificationsStateAppRepo> state;
};

TEST_F(PushProcessingTest, ReceivedPushReachesTheAppListenerOnceOnTheMainThreadAfterTheCall) {
  auto received = push("n1", Notification::ActionType::CUSTOM, false);
  process(received);
  EXPECT_TRUE(journal.events().empty()) << "no listener is called inside the call that hands the push in";
  // The flag is set inside the call, before the listener has run. A second attempt made before the
  // queue is drained would therefore be refused too.
  EXPECT_TRUE(received->wasSentToListeners());
  env.mainQueue.drain();
  EXPECT_EQ(journal.events(), Events{"app n1"});
  // The test thread drains the main queue, so it plays the main thread here.
  EXPECT_EQ(app->threads, std::vector<std::thread::id>{std::this_thread::get_id()});

  // The flag lives in the container, so handing in the same one again is refused and leaves one
  // log line. A new container for the same notification would start without the flag.
  process(received);
  env.mainQueue.drain();
  EXPECT_EQ(journal.events(), Events{"app n1"});
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_InvokeNotificationListenersAndMartAsSentUseCase: Won't notify listeners, "
                      "notification state: alreadySent = true, expired = false"),
            1u);
}

TEST_F(PushProcessingTest, OpenedPushIsMarkedReadBeforeAnyListenerAndDeliveredAlsoWhenMarkingFails) {
  // Two events are awaited: the mark and the delivery. Their order in the journal is what is
  // tested.
  process(push("n1", Notification::ActionType::CUSTOM, true));
  runUntilEvents(2);
  EXPECT_EQ(journal.events(), (Events{"mark n1 read", "app n1 clicked"}));

  journal.clear();
  // From here on the server rejects the change. The push must still reach the listener, with the
  // failure only logged.
  server->failure = std::make_exception_ptr(TellovantException(702, std::string("offline")));
  process(push("n2", Notification::ActionType::CUSTOM, true));
  runUntilEvents(2);
  EXPECT_EQ(journal.events(), (Events{"mark n2 read", "app n2 clicked"}));
  EXPECT_EQ(linesWith("[WARN] Tellovant_MarkNotificationAsReadAndInvokeListenerUseCase: Failed to mark notification "
                      "as read: offline"),
            1u);
  // The line break in the text picks out a second entry, whose first line is the error's message
  // and which goes on after it. The line checked above would not match this text.
  EXPECT_EQ(linesWith("[WARN] Tellovant_MarkNotificationAsReadAndInvokeListenerUseCase: offline\n"), 1u)
      << "then the error itself";
}

TEST_F(PushProcessingTest, ListenersAreAskedInOrderUntilOneConsumes) {
  using Answer = RecordingListener::Answer;
  // An empty app answer means that no app listener is set.
  struct Case {
    const char* name;
    std::optional<Answer> app;
    std::optional<Answer> injected;
    std::shared_ptr<VisibleNotificationContainer> container;
    Events events;
  };
  // The order is the app, then the core, then the injected listener, and the first to return true
  // ends the round. The core consumes opened URL pushes: in "b" it opens the URL and the injected
  // listener is never asked. In "e" and "f" it passes, because the action is another one or the
  // push was merely received.
  const Case cases[] = {
      {"the app consumes: the URL is not opened",
       Answer::kConsume,
       Answer::kPass,
       openUrl("a", "https://x.test/a"),
       {"app a clicked"}},
      {"the app passes: the core opens the URL",
       Answer::kPass,
       Answer::kPass,
       openUrl("b", "https://x.test/b"),
       {"app b clicked", "open https://x.test/b"}},
      {"a failing app listener counts as passing",
       Answer::kThrow,
       Answer::kPass,
       openUrl("c", "https://x.test/c"),
       {"app c clicked", "open https://x.test/c"}},
      {"without an app listener the core answers",
       std::nullopt,
       Answer::kPass,
       openUrl("d", "https://x.test/d"),
       {"open https://x.test/d"}},
      {"what the core leaves goes to the injected listener",
       Answer::kPass,
       Answer::kConsume,
       push("e", Notification::ActionType::OPEN_PROFILE, false),
       {"app e", "injected e"}},
      {"a received URL push is not opened",
       Answer::kPass,
       Answer::kPass,
       openUrl("f", "https://x.test/f", false),
       {"app f", "injected f"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    recordingLogPrinter()->clear();
    state->setNotificationListener(c.app ? std::make_shared<RecordingListener>("app", *c.app, journal) : nullptr);
    auto injected = std::make_shared<RecordingListener>("injected", *c.injected, journal);
    // A fresh resolver per case: the optional listener component is resolved once per resolver.
    auto caseResolver = std::make_shared<ComponentResolver>();
    // The shared repository carries the app listener set above into the new resolver.
    caseResolver->injectTestRepository(state);
    // Works on the queue of the fixture's env, so draining that queue below also runs deliveries
    // made through this resolver.
    caseResolver->injectComponentInstance<UiThreadHandler>(
        std::make_shared<ios::TellovantUiThreadHandler>(env.mainQueue));
    caseResolver->injectComponentInstance<LinkHandler>(std::make_shared<RecordingLinkHandler>(journal));
    caseResolver->injectComponentInstance<NotificationListener>(injected);
    // Replaces the default injector for one pass of the loop, so that the use case created below
    // takes its parts from caseResolver.
    test_support::InjectionScopedDefaultInjector caseInjector{std::make_shared<Injector>(caseResolver)};
    // Calls the delivery step directly, without the user check and the read mark, so the journal
    // holds nothing but listener and link entries.
    InjectorClass::create<InvokeNotificationListenersAndMartAsSentUseCase>()->execute(c.container);
    env.mainQueue.drain();
    EXPECT_EQ(journal.events(), c.events);
    // An empty optional never equals kThrow, so the case without an app listener expects no such
    // line.
    EXPECT_EQ(linesWith("A notification listener failed, the next one is asked: std.runtime_error: listener broke"),
              c.app == Answer::kThrow ? 1u : 0u);
  }
}

TEST_F(PushProcessingTest, OnlyWebAndRegisteredSchemesAreOpened) {
  // scheme is the text that the refusal must name. It stays empty for URLs that are opened and for
  // those in which no scheme is recognised.
  struct Case {
    std::optional<std::string> url;
    bool opened;
    const char* scheme;
  };
  const Case cases[] = {
      {"https://example.com/a?b=c", true, ""},
      {"HTTP://EXAMPLE.COM", true, ""},
      {"myapp://profile/7", true, ""},
      {"MyApp:settings", true, ""},
      {"javascript:alert(1)", false, "javascript"},
      {"file:///etc/passwd", false, "file"},
      {"tel:+100", false, "tel"},
      {" https://example.com", false, ""},
      {"no scheme", false, ""},
      {std::nullopt, false, ""},
  };
  // Registers "myapp" for this test; without it both app links in the table would be refused.
  env.resolver->overrideComponentInstance(
      ComponentKeys::OPEN_URL_SCHEMES, std::make_shared<std::vector<std::string>>(std::vector<std::string>{"myapp"}));
  state->setNotificationListener(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.value_or("(none)"));
    journal.clear();
    recordingLogPrinter()->clear();
    auto core = InjectorClass::create<InvokeNotificationListenersAndMartAsSentUseCase::CoreNotificationListener>();
    // A refused or missing URL still counts as consumed, so the push is not passed on to the
    // injected listener.
    EXPECT_TRUE(core->onNotificationReceived(openUrl("n", c.url)->getNotification(), true)) << "consumed either way";
    EXPECT_EQ(journal.events(), c.opened ? Events{"open " + *c.url} : Events{});
    if (!c.opened) {
      const std::string expected =
          c.url ? "[WARN] Tellovant_CoreNotificationListener: Refused to open a notification's URL of scheme \"" +
                      std::string(c.scheme) + "\""
                : "[WARN] Tellovant_CoreNotificationListener: The opened notification has no URL to open";
      // The whole log is compared, so a refusal must write exactly one line.
      EXPECT_EQ(recordingLogPrinter()->lines(), std::vector<std::string>{expected});
    }
  }
}

TEST_F(PushProcessingTest, BeforeInitialisationAPushWaitsWhenItsActionNeedsItOrItWasOpened) {
  checker->setInitialized(false);
  struct Case {
    const char* name;
    std::shared_ptr<VisibleNotificationContainer> container;
    Events now;
    bool kept;
  };
  // Two conditions decide. An action that needs initialisation holds the delivery back and keeps
  // the push; being opened keeps it as well, but does not delay an action that needs nothing. That
  // is why the opened custom push is both delivered and kept: its read mark is still to come.
  const Case cases[] = {
      {"received custom: delivered now, not kept",
       push("c", Notification::ActionType::CUSTOM, false),
       {"app c"},
       false},
      {"received open profile: kept", push("p", Notification::ActionType::OPEN_PROFILE, false), {}, true},
      {"opened open activity: kept", push("a", Notification::ActionType::OPEN_ACTIVITY, true), {}, true},
      {"opened custom: delivered now and kept",
       push("o", Notification::ActionType::CUSTOM, true),
       {"app o clicked"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    process(c.container);
    env.mainQueue.drain();
    EXPECT_EQ(journal.events(), c.now);
    // Compares pointers, so the very container that was handed in must be in the slot. Taking it
    // out also leaves the slot empty for the next case.
    EXPECT_EQ(state->getAndRemovePendingPushNotification(), c.kept ? c.container : nullptr);
  }
}

TEST_F(PushProcessingTest, PendingPushIsProcessedAfterInitialisationUnlessItExpired) {
  checker->setInitialized(false);
  struct Case {
    const char* name;
    int64_t waited;
    Events events;
  };
  // The limit is inclusive: after 5000 ms the push is still delivered, after 5001 ms it is not.
  const Case cases[] = {
      {"taken within 5 s", 4999, {"app p"}},
      {"taken exactly at 5 s", 5000, {"app p"}},
      {"taken later", 5001, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    recordingLogPrinter()->clear();
    // The previous pass ended initialised, so this has to be reset or the push would be delivered
    // at once instead of waiting.
    checker->setInitialized(false);
    process(push("p", Notification::ActionType::OPEN_PROFILE, false));
    // The time passes between saving and taking the push, which is the span that the limit applies
    // to.
    clock->advance(c.waited);
    checker->setInitialized(true);
    // What the facade does after a successful initialisation.
    auto pending = state->getAndRemovePendingPushNotification();
    // An expired push is still handed out by the repository; it is the delivery step that refuses
    // it and logs the reason.
    ASSERT_NE(pending, nullptr);
    process(pending);
    env.mainQueue.drain();
    EXPECT_EQ(journal.events(), c.events);
    EXPECT_EQ(pending->isExpired(), c.events.empty());
    EXPECT_EQ(linesWith("notification state: alreadySent = false, expired = true"), c.events.empty() ? 1u : 0u);
  }
}

TEST_F(PushProcessingTest, OfTwoPendingPushesOnlyTheSecondSurvives) {
  checker->setInitialized(false);
  // There is one slot, and saving again overwrites it. The first push is lost without being
  // delivered, so the journal names only "second".
  process(push("first", Notification::ActionType::OPEN_INVITES, false));
  process(push("second", Notification::ActionType::OPEN_ACTIVITY, false));
  checker->setInitialized(true);
  process(state->getAndRemovePendingPushNotification());
  EXPECT_EQ(state->getAndRemovePendingPushNotification(), nullptr);
  env.mainQueue.drain();
  EXPECT_EQ(journal.events(), Events{"app second"});

  // Saves a push first, so that the null that follows has something to remove.
  state->savePendingPushNotificationWithExpiration(push("third", Notification::ActionType::OPEN_ACTIVITY, false));
  state->savePendingPushNotificationWithExpiration(nullptr);
  EXPECT_EQ(state->getAndRemovePendingPushNotification(), nullptr) << "a null push empties the slot";
}

TEST_F(PushProcessingTest, OpenedPushDeliveredBeforeInitialisationIsMarkedReadAfterwardsButNotDeliveredAgain) {
  checker->setInitialized(false);
  // The listener is called at once, while the read mark has to wait. The sent flag stays on the
  // container, and the second call relies on it.
  process(push("o", Notification::ActionType::CUSTOM, true));
  env.mainQueue.drain();
  checker->setInitialized(true);
  // The same container now goes the normal way of an opened push: it is marked read, then offered
  // for delivery, which the flag refuses. The journal thus shows the delivery before the mark, the
  // reverse of an initialised SDK.
  process(state->getAndRemovePendingPushNotification());
  // The refused delivery comes after the mark, on the main thread.
  env.runMainUntil([&] { return linesWith("notification state: alreadySent = true, expired = false") == 1; });
  env.mainQueue.drain();
  EXPECT_EQ(journal.events(), (Events{"app o clicked", "mark o read"}));
}

TEST_F(PushProcessingTest, PushForAnotherUserOrWithoutASignedInUserIsIgnored) {
  for (const bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn);
    recordingLogPrinter()->clear();
    // Without a stored user even the push that has no addressee is ignored: two absent ids do not
    // count as a match.
    if (!signedIn) env.storage->remove("user_id");
    for (const bool initialised : {true, false}) {
      checker->setInitialized(initialised);
      // Both pushes are opened, so before initialisation they would be kept if they were for this
      // user. The empty slot below shows that the user is checked before anything is saved.
      process(push("x", Notification::ActionType::OPEN_PROFILE, true, std::string("someone-else")));
      process(push("y", Notification::ActionType::CUSTOM, true, std::nullopt));
    }
    env.mainQueue.drain();
    EXPECT_TRUE(journal.events().empty());
    EXPECT_EQ(state->getAndRemovePendingPushNotification(), nullptr);
    // Two pushes in each of the two initialisation states make four identical lines for one value
    // of signedIn.
    EXPECT_EQ(recordingLogPrinter()->lines(),
              std::vector<std::string>(4,
                                       "[WARN] Tellovant_ProcessPushNotificationCompositeUseCase: Notification "
                                       "received for another user, won't process."));
  }
}

TEST_F(PushProcessingTest, NullContainerIsRefusedByEveryStep) {
  // Each step checks for null itself, since the delivery step is also used on its own and not just
  // through the composite one.
  const std::function<void()> steps[] = {
      [] { InjectorClass::create<ProcessPushNotificationCompositeUseCase>()->execute(nullptr); },
      [] { InjectorClass::create<MarkNotificationAsReadAndInvokeListenerUseCase>()->execute(nullptr); },
      [] { InjectorClass::create<InvokeNotificationListenersAndMartAsSentUseCase>()->execute(nullptr); },
  };
  for (const auto& step : steps) {
    try {
      step();
      ADD_FAILURE() << "accepted a null container";
    } catch (const IllegalArgumentException& error) {
      EXPECT_EQ(error.message(), "Notification can not be null");
    }
  }
  // The refusal comes before anything is stored, so no pending push is left behind.
  EXPECT_EQ(state->getAndRemovePendingPushNotification(), nullptr);
}

}  // namespace
}  // namespace tellovant::sdk::pushnotifications

/*
 * Runs AsyncUseCase on real background threads and checks what its callbacks and the log receive.
 * The test's own thread plays the main thread, so an outcome is delivered only while the test
 * pumps the main queue. Schedulers and value callbacks write into one shared event list, and a
 * test that started background runs waits until that list holds the expected number of shutdowns
 * before it looks at results. Runs on the caller's thread take no scheduler, so those tests simply
 * drain the queue.
 */
#include "sdk/internal/core/usecase/async_use_case.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/log_recording_environment.h"

namespace async_use_case_test {

using tellovant::hostkit::MainQueue;
using tellovant::ios::TellovantRXSchedulerComponent;
using tellovant::sdk::Callback;
using tellovant::sdk::CompletionCallback;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantException;
using tellovant::sdk::TellovantExceptionPtr;
using tellovant::sdk::internal::core::communication::CommunicationLayer;
using tellovant::sdk::internal::core::communication::CoreSessionRepoHolder;
using tellovant::sdk::internal::core::communication::ThriftyCommunicationLayer;
using tellovant::sdk::internal::core::network::OlvexClientFactory;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::describe;
using tellovant::sdk::internal::core::component::Injector;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::component::Name;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::exception::NullPointerException;
using tellovant::sdk::internal::core::usecase::AsyncUseCase;
using tellovant::sdk::internal::functional::reactive::BackgroundScheduler;
using tellovant::sdk::internal::functional::reactive::Observable;
using tellovant::sdk::internal::functional::reactive::Scheduler;
using tellovant::sdk::internal::functional::reactive::SchedulersFactory;
using tellovant::sdk::internal::functional::reactive::Subscriber;
using tellovant::sdk::internal::functional::Void;
using tellovant::test_support::InjectionScopedDefaultInjector;
using tellovant::test_support::LogRecordingEnvironment;
using tellovant::test_support::recordingLogPrinter;
using namespace std::chrono_literals;

// The use-case logger is made on first use, after the environment has set the level and printer it copies.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogRecordingEnvironment);

// What happened, in order, across threads.
class Events {
 public:
  void add(std::string event) {
    std::lock_guard guard(lock_);
    events_.push_back(std::move(event));
  }
  // Returns a copy made under the lock, so a test can walk the list while a run's thread is still
  // adding to it.
  std::vector<std::string> list() const {
    std::lock_guard guard(lock_);
    return events_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> events_;
};

// A real background scheduler that records its shutdown.
class RecordingScheduler final : public Scheduler {
 public:
  explicit RecordingScheduler(Events& events) : events_(events) {}
  void perform(std::shared_ptr<tellovant::sdk::internal::functional::VoidFunc<>> action) override {
    inner_.perform(std::move(action));
  }
  // The event is recorded before the inner scheduler stops: seeing it proves that the run asked
  // for its shutdown, not that the worker thread has already finished.
  void shutdown() override {
    events_.add("shutdown");
    inner_.shutdown();
  }

 private:
  Events& events_;
  BackgroundScheduler inner_;
};

// Gives every caller a scheduler of its own and counts them, so the count equals the number of
// runs that were given a background thread.
class RecordingSchedulersFactory final : public SchedulersFactory {
 public:
  explicit RecordingSchedulersFactory(Events& events) : events_(events) {}
  std::shared_ptr<Scheduler> getScheduler() override {
    std::lock_guard guard(lock_);
    ++handedOut_;
    return std::make_shared<RecordingScheduler>(events_);
  }
  int handedOut() const {
    std::lock_guard guard(lock_);
    return handedOut_;
  }

 private:
  Events& events_;
  mutable std::mutex lock_;
  int handedOut_ = 0;
};

// Keeps the values, failures and calling threads of a run, and adds each call to the shared events
// so that its place relative to the scheduler's shutdown can be checked. There is one thread entry
// per call, so a stream of two items leaves two.
template <class T>
class RecordingCallback final : public Callback<T> {
 public:
  explicit RecordingCallback(Events& events) : events_(events) {}
  void onSuccess(T value) override {
    // record locks lock_ itself and std::mutex is not recursive, so it has to return before the
    // guard below is taken. The event is therefore visible slightly before the value, which does
    // no harm to tests that wait for the later shutdown.
    record("success");
    std::lock_guard guard(lock_);
    values_.push_back(std::move(value));
  }
  void onFailure(TellovantExceptionPtr error) override {
    record("failure");
    std::lock_guard guard(lock_);
    failures_.push_back(error);
  }
  std::vector<T> values() const {
    std::lock_guard guard(lock_);
    return values_;
  }
  std::vector<TellovantExceptionPtr> failures() const {
    std::lock_guard guard(lock_);
    return failures_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard guard(lock_);
    return threads_;
  }

 private:
  void record(const char* event) {
    // The event list has its own lock, which is released again before lock_ is taken, so the two
    // are never held together.
    events_.add(event);
    std::lock_guard guard(lock_);
    threads_.push_back(std::this_thread::get_id());
  }

  Events& events_;
  mutable std::mutex lock_;
  std::vector<T> values_;
  std::vector<TellovantExceptionPtr> failures_;
  std::vector<std::thread::id> threads_;
};

// Takes no Events, so the tests find the end of its runs through the scheduler's shutdown or by
// draining the main queue.
class RecordingCompletionCallback final : public CompletionCallback {
 public:
  void onSuccess() override { record(TellovantExceptionPtr()); }
  void onFailure(TellovantExceptionPtr error) override { record(error); }
  // One entry per call: null for a success.
  std::vector<TellovantExceptionPtr> outcomes() const {
    std::lock_guard guard(lock_);
    return outcomes_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard guard(lock_);
    return threads_;
  }

 private:
  // Outcome and thread are stored under one lock, so entry i of both lists describes the same
  // call.
  void record(TellovantExceptionPtr outcome) {
    std::lock_guard guard(lock_);
    outcomes_.push_back(outcome);
    threads_.push_back(std::this_thread::get_id());
  }
  mutable std::mutex lock_;
  std::vector<TellovantExceptionPtr> outcomes_;
  std::vector<std::thread::id> threads_;
};

// A concrete use case exposing the base's run forms.
class ProbeUseCase : public AsyncUseCase {
 public:
  using AsyncUseCase::communication;
  using AsyncUseCase::execute;
  using AsyncUseCase::executeOnCurrentThread;
  using AsyncUseCase::getDerivedClass;
};

// A concrete use case with a collaborator of its own.
class GreetingUseCase : public AsyncUseCase {
 public:
  void execute(std::shared_ptr<Callback<std::string>> callback) {
    // This class's execute hides the overloads of the base, so the call has to be qualified. The
    // greeting is copied into the stream here, on the caller's thread, and injection must have
    // filled the pointer before that.
    AsyncUseCase::execute(Observable<std::string>::just(*greeting_), std::move(callback));
  }
  static auto injection() {
    // The description names the base as well as the own field, so creation through InjectorClass
    // fills both; the field is looked up by the name "greeting", for which the fixture supplies
    // "hello".
    return describe<GreetingUseCase>().extends<AsyncUseCase>().inject(&GreetingUseCase::greeting_, Name("greeting"));
  }

 private:
  std::shared_ptr<std::string> greeting_;
};

// The server is never reached in these tests.
class UnusedClientFactory final : public OlvexClientFactory {
 public:
  std::shared_ptr<tellovant::sdk::internal::generated::thrifty::OlvexSync> create() override {
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    ADD_FAILURE() << "no server call was expected";
    return nullptr;
  }
};

// Builds the whole expected log line, so the comparisons also pin the level and the tag, not just
// the message.
std::string line(const std::string& message) { return "[DEBUG] Tellovant_UseCase: " + message; }

class AsyncUseCaseTest : public ::testing::Test {
 protected:
  AsyncUseCaseTest() {
    // Makes the test's thread the main thread. Work posted to the queue waits until runUntil or
    // drain is called here, which lets a test inspect the state before an outcome is delivered.
    mainQueue.bindToCurrentThread();
    // The recorder is shared by all tests of the program, so lines left by an earlier test would
    // spoil the exact comparisons.
    recordingLogPrinter()->clear();
    resolver->injectComponentInstance<SchedulersFactory>(factory);
    resolver->injectComponentInstance<Scheduler>(std::make_shared<TellovantRXSchedulerComponent>(mainQueue));
    resolver->injectComponentInstance<CommunicationLayer>(communicationLayer);
    resolver->overrideComponentInstance<std::string>("greeting", std::make_shared<std::string>("hello"));
    // Created last, because its collaborators come from the components registered above.
    useCase = InjectorClass::create<ProbeUseCase>();
  }

  // Runs main-thread tasks until `done` holds; fails the test after a generous time-out.
  void runMainUntil(const std::function<bool()>& done) { ASSERT_TRUE(mainQueue.runUntil(done, 10s)); }
  // Counts shutdowns since the start of the test; the events are never cleared, so a test's second
  // run has to wait for 2, not 1. The comparison is exact: one shutdown too many makes the wait
  // time out instead of passing unnoticed.
  bool shutDown(size_t runs) const {
    size_t count = 0;
    for (const auto& event : events.list()) count += event == "shutdown";
    return count == runs;
  }

  // The order of these members matters, since they are initialised from top to bottom: factory
  // keeps a reference to events, and injector is built from resolver. The use case is last and is
  // therefore released first.
  MainQueue mainQueue;
  Events events;
  std::shared_ptr<RecordingSchedulersFactory> factory = std::make_shared<RecordingSchedulersFactory>(events);
  std::shared_ptr<CommunicationLayer> communicationLayer = std::make_shared<ThriftyCommunicationLayer>(
      std::make_shared<UnusedClientFactory>(), std::make_shared<CoreSessionRepoHolder>());
  std::shared_ptr<ComponentResolver> resolver = std::make_shared<ComponentResolver>();
  InjectionScopedDefaultInjector injector{std::make_shared<Injector>(resolver)};
  std::shared_ptr<ProbeUseCase> useCase;
};

TEST_F(AsyncUseCaseTest, ItemReachesOnSuccessOnTheMainThreadThenTheRunEnds) {
  // Keeps the source waiting until the test has seen execute return. If execute ran the source on
  // the calling thread, it would block here, because set_value comes only after the call.
  std::promise<void> release;
  auto released = release.get_future().share();
  std::thread::id sourceThread;
  auto stream = Observable<int>::create([&, released](const std::shared_ptr<Subscriber<int>>& subscriber) {
    released.wait();
    // Written on the run's thread without a lock; the item then travels through the main queue to
    // the test's thread, which orders this write before the read at the end.
    sourceThread = std::this_thread::get_id();
    subscriber->onNext(5);
    subscriber->onCompleted();
  });
  auto callback = std::make_shared<RecordingCallback<int>>(events);

  useCase->execute(stream, callback);
  // execute returned while the source still waits on the run's own thread; the use case may go now.
  useCase.reset();
  // The scheduler was taken during execute itself, while the source had not yet produced anything.
  EXPECT_EQ(factory->handedOut(), 1);
  release.set_value();
  runMainUntil([&] { return shutDown(1); });

  EXPECT_EQ(callback->values(), std::vector<int>{5});
  EXPECT_TRUE(callback->failures().empty());
  EXPECT_EQ(callback->threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_NE(sourceThread, std::this_thread::get_id());
  // The run's scheduler is shut down only after the callback has had its value, which is why
  // waiting for the shutdown is enough before checking results.
  EXPECT_EQ(events.list(), (std::vector<std::string>{"success", "shutdown"}));
  EXPECT_EQ(recordingLogPrinter()->lines(),
            (std::vector<std::string>{line("ProbeUseCase execution started"), line("ProbeUseCase callback success")}));
}

// An error that is not a TellovantException is wrapped: the wrapper has a code chosen by the type
// of the error, repeats its message and keeps the original as its cause. A TellovantException
// reaches the callback as the same object.
TEST_F(AsyncUseCaseTest, FailureReachesOnFailureUpgradedAndLogged) {
  auto illegal = std::make_exception_ptr(IllegalArgumentException(std::string("bad")));
  auto banned = std::make_exception_ptr(TellovantException(ErrorCode::USER_IS_BANNED, std::string("banned")));
  auto foreign = std::make_exception_ptr(std::runtime_error("boom"));
  struct Case {
    const char* name;
    std::exception_ptr error;
    int32_t code;
    std::string message;
    bool sameObject;
  };
  const Case cases[] = {
      {"illegal argument", illegal, ErrorCode::ILLEGAL_ARGUMENT, "bad", false},
      {"a TellovantException passes unchanged", banned, ErrorCode::USER_IS_BANNED, "banned", true},
      {"an error of another type", foreign, ErrorCode::UNKNOWN, "boom", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recordingLogPrinter()->clear();
    auto callback = std::make_shared<RecordingCallback<int>>(events);
    // Factory and events live as long as the test, so the target grows with the cases: 1, 2, then
    // 3 shutdowns.
    const size_t runs = factory->handedOut() + 1;
    useCase->execute(Observable<int>::error(c.error), callback);
    runMainUntil([&] { return shutDown(runs); });

    EXPECT_TRUE(callback->values().empty());
    ASSERT_EQ(callback->failures().size(), 1u);
    const TellovantExceptionPtr failure = callback->failures()[0];
    EXPECT_EQ(failure->getErrorCode(), c.code);
    EXPECT_EQ(failure->message(), c.message);
    if (c.sameObject) {
      // Two exception pointers are equal only if they refer to the same exception object, so a
      // copy with equal code and message would fail here.
      EXPECT_EQ(failure.exceptionPtr(), c.error);
    } else {
      EXPECT_EQ(failure->cause(), c.error);
    }
    EXPECT_EQ(callback->threads(), std::vector<std::thread::id>{std::this_thread::get_id()});

    auto lines = recordingLogPrinter()->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], line("ProbeUseCase execution started"));
    EXPECT_EQ(lines[1], line("ProbeUseCase callback failure"));
    // The error itself: its message, a line feed and its trace.
    EXPECT_EQ(lines[2].rfind(line(c.message + "\n"), 0), 0u) << lines[2];
  }
}

// One run may report several successes: each item becomes its own onSuccess in stream order, while
// the run still shuts down its scheduler once.
TEST_F(AsyncUseCaseTest, ItemsAreReportedOneByOne) {
  auto two = std::make_shared<RecordingCallback<int>>(events);
  useCase->execute(Observable<int>::from({1, 2}), two);
  runMainUntil([&] { return shutDown(1); });
  EXPECT_EQ(two->values(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(two->failures().empty());
}

// A stream that completes without an item calls neither onNext nor onError, so the use case has to
// supply the outcome itself. Otherwise the host would wait for ever.
TEST_F(AsyncUseCaseTest, AStreamEndingWithoutAnItemFailsTheRunOnce) {
  // This error must not be what the callback sees: the retry policy swallows it and then
  // completes, so the expected code is ILLEGAL_STATE, not ILLEGAL_ARGUMENT.
  auto failing = std::make_exception_ptr(IllegalArgumentException(std::string("first try")));
  struct Case {
    const char* name;
    Observable<int> stream;
  };
  const Case cases[] = {
      {"empty stream", Observable<int>::empty()},
      // A retry policy whose trigger completes without an item ends the retrying stream the same way.
      {"retry given up without an item",
       Observable<int>::error(failing).retryWhen([](std::exception_ptr) { return Observable<Void>::empty(); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recordingLogPrinter()->clear();
    const size_t runs = factory->handedOut() + 1;
    auto callback = std::make_shared<RecordingCallback<int>>(events);
    useCase->execute(c.stream, callback);
    runMainUntil([&] { return shutDown(runs); });
    // Runs whatever is still queued after the shutdown, so that a second outcome would have
    // arrived by the time the size is checked.
    mainQueue.drain();

    EXPECT_TRUE(callback->values().empty());
    ASSERT_EQ(callback->failures().size(), 1u);
    EXPECT_EQ(callback->failures()[0]->getErrorCode(), ErrorCode::ILLEGAL_STATE);
    EXPECT_EQ(callback->failures()[0]->message(), "The operation completed without a result");
    EXPECT_EQ(callback->threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    const auto lines = recordingLogPrinter()->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], line("ProbeUseCase callback failure"));
  }

  auto completion = std::make_shared<RecordingCompletionCallback>();
  // The form without a background thread must give the same answer. Its source has run by the time
  // the call returns, so draining the queue is enough.
  useCase->executeOnCurrentThread(Observable<int>::empty(), completion);
  mainQueue.drain();
  ASSERT_EQ(completion->outcomes().size(), 1u);
  // Null stands for a success, so this has to hold before the error is dereferenced.
  ASSERT_TRUE(completion->outcomes()[0]);
  EXPECT_EQ(completion->outcomes()[0]->getErrorCode(), ErrorCode::ILLEGAL_STATE);
}

// A completion callback can be attached to a stream of any item type, here strings and integers,
// because the item is dropped and only the outcome is passed on.
TEST_F(AsyncUseCaseTest, CompletionCallbackGetsNoValue) {
  auto succeeded = std::make_shared<RecordingCompletionCallback>();
  useCase->execute(Observable<std::string>::just("ignored"), succeeded);
  auto failed = std::make_shared<RecordingCompletionCallback>();
  useCase->execute(Observable<int>::error(std::make_exception_ptr(NullPointerException(std::string("gone")))),
                   failed);
  // The two runs use separate threads and may end in either order, so the test waits for both and
  // then checks each callback by itself.
  runMainUntil([&] { return shutDown(2); });

  ASSERT_EQ(succeeded->outcomes().size(), 1u);
  EXPECT_FALSE(succeeded->outcomes()[0]);
  ASSERT_EQ(failed->outcomes().size(), 1u);
  ASSERT_TRUE(failed->outcomes()[0]);
  EXPECT_EQ(failed->outcomes()[0]->getErrorCode(), ErrorCode::NULL_POINTER);
  EXPECT_EQ(failed->outcomes()[0]->message(), "gone");
}

// With no callback the log is the only trace of the outcome, so the log lines must be the same as
// for a run that has one.
TEST_F(AsyncUseCaseTest, StreamWithoutCallbackOnlyLogsItsOutcome) {
  useCase->execute(Observable<int>::error(std::make_exception_ptr(IllegalArgumentException(std::string("bad")))));
  runMainUntil([&] { return shutDown(1); });
  auto lines = recordingLogPrinter()->lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], line("ProbeUseCase callback failure"));
  EXPECT_EQ(lines[2].rfind(line("bad\n"), 0), 0u) << lines[2];

  // Cleared so that the second run's lines can be compared as a complete list.
  recordingLogPrinter()->clear();
  useCase->execute(Observable<int>::just(1));
  runMainUntil([&] { return shutDown(2); });
  EXPECT_EQ(recordingLogPrinter()->lines(),
            (std::vector<std::string>{line("ProbeUseCase execution started"), line("ProbeUseCase callback success")}));
}

TEST_F(AsyncUseCaseTest, ExecuteOnCurrentThreadRunsTheSourceInsideTheCall) {
  auto callback = std::make_shared<RecordingCompletionCallback>();
  std::thread::id sourceThread;
  std::thread::id callerThread;
  // The call is made from an extra thread because on the test's thread "the caller's thread" and
  // "the main thread" would be the same id, and the test could not tell them apart.
  std::thread caller([&] {
    callerThread = std::this_thread::get_id();
    useCase->executeOnCurrentThread(Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& subscriber) {
                                      sourceThread = std::this_thread::get_id();
                                      subscriber->onNext(1);
                                      subscriber->onCompleted();
                                    }),
                                    callback);
  });
  // After the join both ids can be read without a lock, and executeOnCurrentThread is known to
  // have returned.
  caller.join();
  EXPECT_EQ(sourceThread, callerThread);
  EXPECT_TRUE(callback->outcomes().empty()) << "the outcome waits for the main thread";
  // No scheduler was requested at all, so there is no shutdown event to wait for in this form.
  EXPECT_EQ(factory->handedOut(), 0);

  mainQueue.drain();
  ASSERT_EQ(callback->outcomes().size(), 1u);
  EXPECT_FALSE(callback->outcomes()[0]);
  EXPECT_EQ(callback->threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(recordingLogPrinter()->lines(),
            (std::vector<std::string>{line("ProbeUseCase execution started"), line("ProbeUseCase callback success")}));
}

// An exception thrown by the host inside onSuccess must not travel back into the stream as an
// error, or the same run would report a failure after its success.
TEST_F(AsyncUseCaseTest, ErrorOfTheCallbackIsNotASecondOutcome) {
  class ThrowingCallback final : public Callback<int> {
   public:
    void onSuccess(int) override {
      // Counted before the throw, so the call is registered although it does not return normally.
      ++successes;
      throw std::runtime_error("host callback broke");
    }
    void onFailure(TellovantExceptionPtr) override { ++failures; }
    int successes = 0;
    int failures = 0;
  };
  auto callback = std::make_shared<ThrowingCallback>();
  ::testing::internal::CaptureStderr();
  useCase->execute(Observable<int>::just(3), callback);
  runMainUntil([&] { return shutDown(1); });
  // Capturing began before the run and ends after its shutdown, so the text covers the whole
  // delivery; the host's error is expected to be reported there and not lost.
  const std::string errors = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(callback->successes, 1);
  EXPECT_EQ(callback->failures, 0);
  EXPECT_NE(errors.find("host callback broke"), std::string::npos) << errors;
}

TEST_F(AsyncUseCaseTest, EachExecuteIsAnIndependentRunOnItsOwnThread) {
  // The first run holds its thread until the second run's source has started: runs sharing one thread, or
  // queued behind each other, would never see that happen.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::thread::id> sources;
  bool secondStarted = false;
  bool firstSawSecond = false;
  auto recordingSource = [&](int value) {
    return Observable<int>::create([&, value](const std::shared_ptr<Subscriber<int>>& subscriber) {
      {
        std::unique_lock guard(lock);
        sources.push_back(std::this_thread::get_id());
        if (value == 1) {
          // wait_for gives up the lock while it waits, so the second source can enter the block
          // and set the flag. If the second source came first, the predicate is already true and
          // no notification is needed.
          firstSawSecond = changed.wait_for(guard, std::chrono::seconds(10), [&] { return secondStarted; });
        } else {
          secondStarted = true;
          changed.notify_all();
        }
      }
      // Called after the lock is released, so delivering an item never holds up the other source.
      subscriber->onNext(value);
      subscriber->onCompleted();
    });
  };
  auto first = std::make_shared<RecordingCallback<int>>(events);
  auto second = std::make_shared<RecordingCallback<int>>(events);
  useCase->execute(recordingSource(1), first);
  useCase->execute(recordingSource(2), second);
  runMainUntil([&] { return shutDown(2); });

  EXPECT_TRUE(firstSawSecond);
  EXPECT_EQ(first->values(), std::vector<int>{1});
  EXPECT_EQ(second->values(), std::vector<int>{2});
  EXPECT_EQ(factory->handedOut(), 2);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_NE(sources[0], sources[1]);
}

TEST_F(AsyncUseCaseTest, InjectionFillsTheBaseAndTheConcreteUseCase) {
  // Created while the fixture's injector is in place; the string proves that the own field was
  // filled, and a working run proves that the base's were.
  auto greeting = InjectorClass::create<GreetingUseCase>();
  auto callback = std::make_shared<RecordingCallback<std::string>>(events);
  greeting->execute(callback);
  runMainUntil([&] { return shutDown(1); });
  EXPECT_EQ(callback->values(), std::vector<std::string>{"hello"});
  // The log names the concrete class without its namespace, although the line is written by the
  // base.
  EXPECT_EQ(recordingLogPrinter()->lines().front(), line("GreetingUseCase execution started"));
  EXPECT_EQ(useCase->getDerivedClass(), "ProbeUseCase");
  EXPECT_EQ(useCase->communication(), communicationLayer);
}

// A missing argument is a programming error and is thrown straight at the caller. The checks come
// first, so no source is subscribed, no scheduler is taken and not even the "execution started"
// line is logged.
TEST_F(AsyncUseCaseTest, AbsentStreamOrCallbackIsRefusedBeforeAnythingRuns) {
  bool subscribed = false;
  auto stream = Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>&) { subscribed = true; });
  // The null pointers are typed so that each of the two callback overloads of execute is chosen
  // once.
  EXPECT_THROW(useCase->execute(stream, std::shared_ptr<Callback<int>>()), NullPointerException);
  EXPECT_THROW(useCase->execute(stream, std::shared_ptr<CompletionCallback>()), NullPointerException);
  EXPECT_THROW(useCase->executeOnCurrentThread(stream, nullptr), NullPointerException);
  auto callback = std::make_shared<RecordingCompletionCallback>();
  // A default-constructed Observable stands for an absent stream.
  EXPECT_THROW(useCase->execute(Observable<int>(), callback), NullPointerException);
  EXPECT_THROW(useCase->executeOnCurrentThread(Observable<int>(), callback), NullPointerException);
  EXPECT_THROW(useCase->execute(Observable<int>()), NullPointerException);
  EXPECT_FALSE(subscribed);
  EXPECT_EQ(factory->handedOut(), 0);
  EXPECT_TRUE(recordingLogPrinter()->lines().empty());
}

}  // namespace async_use_case_test

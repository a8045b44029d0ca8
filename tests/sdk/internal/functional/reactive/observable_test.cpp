/*
 * Follows a stream from its source function to its subscriber: the source receives a subscriber
 * and signals items and then an end, and those signals may pass through operators and schedulers
 * on the way. Without a scheduler of the test's own, results are checked as soon as subscribe
 * returns. A ManualScheduler holds signals back until runAll, and a BackgroundScheduler brings in
 * real threads. Subscribing with actions uses the stream up and shuts its schedulers down, while
 * subscribing with a Subscriber object leaves the stream ready for another run.
 */
#include "sdk/internal/functional/reactive/observable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/reactive_manual_scheduler.h"
#include "tests/support/reactive_recording_subscriber.h"
#include "tests/support/reactive_test_helpers.h"

namespace tellovant::sdk::internal::functional::reactive {
namespace {

using core::exception::IllegalStateException;
using core::exception::NullPointerException;
using core::util::TimeUnit;
using test_support::ManualScheduler;
using test_support::RecordingSubscriber;
using test_support::ScopedFakeSleeper;
using test_support::boom;
using test_support::record;

TEST(ObservableTest, JustDeliversItsValueInsideSubscribe) {
  std::vector<int> items;
  int errors = 0;
  // Nothing waits between this call and the checks, so they hold only if the item is delivered
  // before subscribe returns.
  Observable<int>::just(5).subscribe([&](int v) { items.push_back(v); }, [&](std::exception_ptr) { ++errors; });
  EXPECT_EQ(items, std::vector<int>{5});
  EXPECT_EQ(errors, 0);
}

TEST(ObservableTest, FactoriesSignalAsDefined) {
  // just() without a value still sends one Void item before completing, whereas empty() completes
  // with no item at all.
  auto nothing = record(Observable<Void>::just());
  EXPECT_EQ(nothing->items().size(), 1u);
  EXPECT_EQ(nothing->completions(), 1);

  auto three = record(Observable<std::string>::from({"a", "b", "c"}));
  EXPECT_EQ(three->items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(three->completions(), 1);

  auto none = record(Observable<int>::from(std::vector<int>{}));
  EXPECT_TRUE(none->items().empty());
  EXPECT_EQ(none->completions(), 1);

  auto empty = record(Observable<int>::empty());
  EXPECT_TRUE(empty->items().empty());
  EXPECT_EQ(empty->completions(), 1);

  auto error = boom();
  auto failed = record(Observable<int>::error(error));
  ASSERT_EQ(failed->errors().size(), 1u);
  EXPECT_EQ(failed->errors()[0], error);
  EXPECT_EQ(failed->completions(), 0);

  // A null error is replaced by a NullPointerException, so the subscriber gets a pointer it can
  // rethrow.
  auto absent = record(Observable<int>::error(nullptr));
  ASSERT_EQ(absent->errors().size(), 1u);
  EXPECT_THROW(std::rethrow_exception(absent->errors()[0]), NullPointerException);
}

TEST(ObservableTest, ActionFormsReportNothingForCompletionAndDropErrorsWithoutAnErrorAction) {
  int calls = 0;
  // Both actions raise the same counter, so zero shows that neither ran.
  Observable<int>::empty().subscribe([&](int) { ++calls; }, [&](std::exception_ptr) { ++calls; });
  EXPECT_EQ(calls, 0);

  ::testing::internal::CaptureStderr();
  Observable<int>::error(boom()).subscribe([&](int) { ++calls; });
  Observable<int>::error(boom()).subscribe();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(calls, 0);
}

TEST(ObservableTest, NothingPassesAfterTheFirstTerminalSignal) {
  // One late signal of each kind follows the first completion; the recorded result stays at item
  // 1, one completion and no error.
  auto first = record(Observable<int>::create([](const std::shared_ptr<Subscriber<int>>& s) {
    s->onNext(1);
    s->onCompleted();
    s->onNext(2);
    s->onError(boom());
    s->onCompleted();
  }));
  EXPECT_EQ(first->items(), std::vector<int>{1});
  EXPECT_EQ(first->completions(), 1);
  EXPECT_TRUE(first->errors().empty());

  auto raisedAfterEnd = record(Observable<int>::create([](const std::shared_ptr<Subscriber<int>>& s) {
    s->onCompleted();
    // The end has already been signalled, so this error cannot become a second terminal signal. It
    // must not leave subscribe either, or record would throw here.
    throw std::runtime_error("late");
  }));
  EXPECT_EQ(raisedAfterEnd->completions(), 1);
  EXPECT_TRUE(raisedAfterEnd->errors().empty());
}

TEST(ObservableTest, ErrorRaisedBySourceReachesSubscriberOnce) {
  const NullPointerException* raised = nullptr;
  auto subscriber = record(Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>&) {
    try {
      throw NullPointerException(std::string("source"));
    } catch (const NullPointerException& e) {
      // The bare throw passes on the same exception object, and the recorded exception_ptr keeps
      // it alive, so its address can be compared later.
      raised = &e;
      throw;
    }
  }));
  ASSERT_EQ(subscriber->errors().size(), 1u);
  try {
    std::rethrow_exception(subscriber->errors()[0]);
  } catch (const NullPointerException& e) {
    EXPECT_EQ(&e, raised);  // the very object the source raised
  }
  EXPECT_EQ(subscriber->completions(), 0);
}

TEST(ObservableTest, ErrorOfTheSubscribersOnNextIsReportedAndTheStreamGoesOn) {
  struct Throwing final : Subscriber<int> {
    std::vector<int> seen;
    int completions = 0;
    void onNext(int item) override {
      // The item is stored before the throw, so seen holds 1 as well as 2 if the stream goes on.
      seen.push_back(item);
      if (item == 1) throw std::runtime_error("subscriber failed");
    }
    // A failure in the subscriber's own onNext is not sent back to it as a stream error.
    void onError(std::exception_ptr) override { ADD_FAILURE() << "no error expected"; }
    void onCompleted() override { ++completions; }
  };
  auto subscriber = std::make_shared<Throwing>();
  ::testing::internal::CaptureStderr();
  Observable<int>::from({1, 2}).subscribe(subscriber);
  std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("subscriber failed"), std::string::npos) << written;
  EXPECT_EQ(subscriber->seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(subscriber->completions, 1);
}

TEST(ObservableTest, ErrorOfTheErrorActionIsReportedWithTheDeliveredErrorAsCause) {
  ::testing::internal::CaptureStderr();
  Observable<int>::error(boom("delivered")).subscribe([](int) {}, [](std::exception_ptr) {
    throw std::runtime_error("handler failed");
  });
  std::string written = ::testing::internal::GetCapturedStderr();
  auto handler = written.find("handler failed");
  auto cause = written.find("Caused by: ");
  ASSERT_NE(handler, std::string::npos) << written;
  ASSERT_NE(cause, std::string::npos) << written;
  EXPECT_LT(handler, cause);
  // The search starts at the cause, so the text counts only when it stands in the "Caused by: "
  // part.
  EXPECT_NE(written.find("delivered", cause), std::string::npos) << written;
}

TEST(ObservableTest, TimerWaitsThroughTheSleeperOnTheSubscribingThread) {
  ScopedFakeSleeper sleeper;
  auto subscriber = record(Observable<Void>::timer(1, TimeUnit::SECONDS));
  ASSERT_EQ(sleeper->calls().size(), 1u);
  EXPECT_EQ(sleeper->calls()[0].duration, std::chrono::milliseconds(1000));
  // The recorded wait happened on the test's own thread, so a timer with no subscribeOn holds up
  // whoever subscribes.
  EXPECT_EQ(sleeper->calls()[0].thread, std::this_thread::get_id());
  EXPECT_EQ(subscriber->items().size(), 1u);
  EXPECT_EQ(subscriber->completions(), 1);

  // 1500 microseconds are 1.5 ms, and the sleeper gets 1 ms: the fraction is cut off, not rounded
  // up.
  record(Observable<Void>::timer(1500, TimeUnit::MICROSECONDS));
  EXPECT_EQ(sleeper->durations().back(), std::chrono::milliseconds(1));
}

TEST(ObservableTest, ActionFormShutsDownObserveThenSubscribeSchedulerAndUsesTheStreamUp) {
  struct Case {
    const char* name;
    Observable<int> source;
    bool errorActionThrows;
  };
  // A stream can end in these three ways, and the schedulers must be shut down in each, even when
  // the error action itself throws.
  const Case cases[] = {
      {"completion", Observable<int>::just(1), false},
      {"error", Observable<int>::error(boom()), false},
      {"error action raising", Observable<int>::error(boom()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both schedulers write to this one log, so it shows the order of their shutdowns and not just
    // that they happened.
    auto log = std::make_shared<std::vector<std::string>>();
    auto observe = std::make_shared<ManualScheduler>("observe", log);
    auto start = std::make_shared<ManualScheduler>("subscribe", log);
    auto stream = c.source.observeOn(observe).subscribeOn(start);
    bool throws = c.errorActionThrows;
    ::testing::internal::CaptureStderr();
    stream.subscribe([](int) {}, [throws](std::exception_ptr) {
      if (throws) throw std::runtime_error("handler");
    });
    // This runs the source, whose signals then wait in the observe queue. The log is still empty
    // because the end has not reached the actions; running the observe queue delivers it and
    // starts the shutdowns.
    start->runAll();
    EXPECT_TRUE(log->empty());
    observe->runAll();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(*log, (std::vector<std::string>{"observe", "subscribe"}));
    // The finished stream lets go of both schedulers, and a further subscribe raises an error
    // instead of running again.
    EXPECT_EQ(stream.observeScheduler(), nullptr);
    EXPECT_EQ(stream.subscribeScheduler(), nullptr);
    EXPECT_THROW(stream.subscribe([](int) {}), IllegalStateException);
  }
}

TEST(ObservableTest, SubscriberFormKeepsTheStreamAndRunsTheSourceForEverySubscription) {
  int runs = 0;
  auto stream = Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
    // The counter tells the runs apart: a stream that replayed its first result would give 1 twice
    // instead of 1 and then 2.
    s->onNext(++runs);
    s->onCompleted();
  });
  EXPECT_EQ(record(stream)->items(), std::vector<int>{1});
  EXPECT_EQ(record(stream)->items(), std::vector<int>{2});
  // No scheduler was set, yet one is present, and it is still there after two subscriptions,
  // unlike after the action form.
  EXPECT_NE(stream.subscribeScheduler(), nullptr);
}

TEST(ObservableTest, AbsentStreamsSubscribersAndSchedulersAreNullValueErrors) {
  // A default-constructed stream is an empty handle. Using it throws at the call itself, as do
  // null subscribers and schedulers.
  Observable<int> absent;
  EXPECT_FALSE(absent);
  EXPECT_THROW(absent.subscribe(), NullPointerException);
  EXPECT_THROW(absent.map([](int v) { return v; }), NullPointerException);
  EXPECT_THROW(Observable<int>::just(1).subscribe(std::shared_ptr<Subscriber<int>>()), NullPointerException);
  EXPECT_THROW(Observable<int>::just(1).observeOn(nullptr), NullPointerException);
  EXPECT_THROW(Observable<int>::just(1).subscribeOn(nullptr), NullPointerException);

  // A null source is treated differently: create accepts it, and the error arrives as a signal
  // once someone subscribes.
  auto nullSource = record(Observable<int>::create(std::shared_ptr<Observable<int>::OnSubscribe>()));
  ASSERT_EQ(nullSource->errors().size(), 1u);
  EXPECT_THROW(std::rethrow_exception(nullSource->errors()[0]), NullPointerException);
}

TEST(ObservableTest, DeliveryFollowsTheObserveSchedulerAndDropsWhatComesAfterTheEnd) {
  auto observe = std::make_shared<ManualScheduler>();
  // Kept so that the test can signal by hand after subscribe has returned.
  std::shared_ptr<Subscriber<int>> source;
  auto subscriber = record(Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
    source = s;
  }).observeOn(observe));
  source->onNext(1);
  source->onCompleted();
  source->onNext(2);
  EXPECT_TRUE(subscriber->items().empty());  // nothing runs before the scheduler does
  // Item 1 and the completion are queued, but item 2 is not: the end is noted when it is
  // signalled, not when it is delivered.
  EXPECT_EQ(observe->queued(), 2u);
  observe->runAll();
  EXPECT_EQ(subscriber->items(), std::vector<int>{1});
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(ObservableTest, FinishedChainReleasesItsSubscriber) {
  auto subscriber = std::make_shared<RecordingSubscriber<int>>();
  std::weak_ptr<RecordingSubscriber<int>> watch = subscriber;
  // Keeps the source's end of the chain alive. After subscriber.reset() the watched object can
  // expire only if the chain dropped its own reference when it completed.
  std::shared_ptr<Subscriber<int>> kept;
  Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
    kept = s;  // a source that keeps its subscriber after the end
    s->onNext(1);
    s->onCompleted();
  }).map([](int v) { return v + 1; }).subscribe(subscriber);
  EXPECT_EQ(subscriber->items(), std::vector<int>{2});
  subscriber.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(ObservableTest, ExactlyOneTerminalSignalPassesWhenSignalsRace) {
  // The outcome depends on thread timing, so the race is run 20 times with fresh objects.
  for (int round = 0; round < 20; ++round) {
    auto observe = std::make_shared<BackgroundScheduler>();
    auto subscriber = record(Observable<int>::create([](const std::shared_ptr<Subscriber<int>>& s) {
      std::vector<std::thread> threads;
      for (int i = 0; i < 4; ++i) {
        threads.emplace_back([s, i] {
          // Threads 0 and 2 complete while 1 and 3 fail, so four terminal signals compete and one
          // may pass.
          if (i % 2 == 0) {
            s->onCompleted();
          } else {
            s->onError(boom());
          }
        });
      }
      // Joining inside the source keeps subscribe from returning before the four threads have
      // signalled, which the marker below relies on.
      for (auto& t : threads) t.join();
    }).observeOn(observe));
    // Every signal was handed over when subscribe returned; a marker queued now runs after them all.
    auto done = std::make_shared<std::promise<void>>();
    // The task holds its own share of the promise, so the promise still exists if the wait times
    // out and the test returns first.
    observe->perform(voidFunc([done] { done->set_value(); }));
    ASSERT_EQ(done->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    observe->shutdown();
    EXPECT_EQ(subscriber->terminals(), 1);
  }
}

}  // namespace
}  // namespace tellovant::sdk::internal::functional::reactive

/*
 * Exercises the operators that transform, join, recover, retry and schedule streams. A test chains
 * them onto a source, subscribes, and compares the recorded items, errors and completions. Sources
 * driven by hand and a ManualScheduler fix the order of signals without relying on timing;
 * background schedulers serve where the running thread is what matters, and there the test waits
 * for the terminal signal before it reads results. Retry policies keep their count in an object of
 * their own, so subscriptions that share the object share the count.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/reactive_manual_scheduler.h"
#include "tests/support/reactive_recording_subscriber.h"
#include "tests/support/reactive_test_helpers.h"

namespace tellovant::sdk::internal::functional::reactive {
namespace {

using core::exception::NullPointerException;
using core::exception::TellovantExceptionAdapter;
using core::util::TimeUnit;
using test_support::ManualScheduler;
using test_support::RecordingSubscriber;
using test_support::ScopedFakeSleeper;
using test_support::boom;
using test_support::record;

// A source whose subscriber the test drives by hand.
template <class T>
struct ManualSource {
  // Null until the stream is subscribed to; a later subscription replaces it, so the test then
  // drives the newest one.
  std::shared_ptr<Subscriber<T>> subscriber;
  int subscriptions = 0;
  Observable<T> stream() {
    // The lambda holds a plain pointer to this object, so the source must outlive any subscription
    // to its stream.
    return Observable<T>::create([this](const std::shared_ptr<Subscriber<T>>& s) {
      ++subscriptions;
      subscriber = s;
    });
  }
};

class DoubleFunc final : public Func1<int, int> {
 public:
  int call(int value) override { return value * 2; }
};

class AnswerFunc final : public Func<std::string> {
 public:
  std::string call() override { return "answer"; }
};

TEST(MapTest, MapsWithLambdasNamedStepsAndArgumentFreeSteps) {
  EXPECT_EQ(record(Observable<int>::from({1, 2}).map([](int v) { return v + 1; }))->items(),
            (std::vector<int>{2, 3}));
  EXPECT_EQ(record(Observable<int>::just(4).map(std::make_shared<DoubleFunc>()))->items(), std::vector<int>{8});
  // The step ignores the 4 and changes the item type from int to std::string.
  EXPECT_EQ(record(Observable<int>::just(4).map(std::make_shared<AnswerFunc>()))->items(),
            std::vector<std::string>{"answer"});
  // An empty pointer returned by the mapping is an ordinary item: it is delivered, and the stream
  // completes as usual.
  auto emptyItem = record(Observable<int>::just(1).map([](int) { return std::shared_ptr<int>(); }));
  ASSERT_EQ(emptyItem->items().size(), 1u);
  EXPECT_EQ(emptyItem->items()[0], nullptr);
  EXPECT_EQ(emptyItem->completions(), 1);
}

TEST(MapTest, ErrorOfTheMappingEndsTheStreamOnce) {
  ManualSource<int> source;
  int calls = 0;
  // The return type is written out because the body only throws and would otherwise be deduced as
  // void.
  auto subscriber = record(source.stream().map([&](int v) -> int {
    ++calls;
    throw std::invalid_argument("bad item");
  }));
  source.subscriber->onNext(1);
  // The first item's error has ended the stream, so this one is not mapped and calls stays at 1.
  // The completion after it is dropped too.
  source.subscriber->onNext(2);
  source.subscriber->onCompleted();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(subscriber->items().empty());
  ASSERT_EQ(subscriber->errors().size(), 1u);
  EXPECT_EQ(subscriber->completions(), 0);
  EXPECT_THROW(std::rethrow_exception(subscriber->errors()[0]), std::invalid_argument);
}

TEST(MapTest, NullStepIsANullValueError) {
  // map accepts the null pointer; the failure shows up as the stream's error once an item arrives,
  // and carries code 206 when upgraded.
  auto subscriber = record(Observable<int>::just(1).map(std::shared_ptr<DoubleFunc>()));
  ASSERT_EQ(subscriber->errors().size(), 1u);
  EXPECT_EQ(TellovantExceptionAdapter::upgradeToTellovantException(subscriber->errors()[0])->getErrorCode(), 206);
}

TEST(AsVoidTest, GivesOneEmptyItemPerItem) {
  auto subscriber = record(Observable<int>::from({1, 2}).asVoid());
  EXPECT_EQ(subscriber->items().size(), 2u);
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(FlatMapTest, PassesEveryInnerItemAndCompletesOnce) {
  auto subscriber =
      record(Observable<int>::just(1).flatMap([](int) { return Observable<int>::from({10, 20}); }));
  EXPECT_EQ(subscriber->items(), (std::vector<int>{10, 20}));
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(FlatMapTest, CompletesOnlyAfterAnInnerStreamThatEndsLaterOnAnotherThread) {
  ManualSource<int> inner;
  // just(1) finishes inside record while the inner stream stays open, so the completion has to be
  // held back until that stream ends too.
  auto subscriber = record(Observable<int>::just(1).flatMap([&](int) { return inner.stream(); }));
  EXPECT_EQ(subscriber->completions(), 0);  // the source completed, the inner stream has not
  // The thread is joined at once, so the checks below read the subscriber after its signals are
  // over.
  std::thread([&] {
    inner.subscriber->onNext(7);
    inner.subscriber->onCompleted();
  }).join();
  EXPECT_EQ(subscriber->items(), std::vector<int>{7});
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(FlatMapTest, FirstInnerErrorEndsTheStreamEvenWhenOthersCompleteAfterwards) {
  ManualSource<int> first;
  ManualSource<int> second;
  ManualSource<int> source;
  // Item 1 opens the first inner stream and item 2 the second, so both are open when the error
  // comes.
  auto subscriber = record(source.stream().flatMap([&](int v) { return v == 1 ? first.stream() : second.stream(); }));
  source.subscriber->onNext(1);
  source.subscriber->onNext(2);
  auto error = boom("inner");
  first.subscriber->onError(error);
  // From here on the stream has ended: item 5 and the completions of the second inner stream and
  // of the source must leave no trace.
  second.subscriber->onNext(5);
  second.subscriber->onCompleted();
  source.subscriber->onCompleted();
  ASSERT_EQ(subscriber->errors().size(), 1u);
  EXPECT_EQ(subscriber->errors()[0], error);
  EXPECT_EQ(subscriber->completions(), 0);
  EXPECT_TRUE(subscriber->items().empty());
}

TEST(FlatMapTest, MappingErrorsAndAbsentStreamsBecomeTheStreamsError) {
  // The empty handle becomes an error signal, and the source's own completion does not add a
  // completion after it.
  auto absent = record(Observable<int>::just(1).flatMap([](int) { return Observable<int>(); }));
  ASSERT_EQ(absent->errors().size(), 1u);
  EXPECT_THROW(std::rethrow_exception(absent->errors()[0]), NullPointerException);
  EXPECT_EQ(absent->completions(), 0);

  auto raising = record(Observable<int>::just(1).flatMap([](int) -> Observable<int> { throw std::range_error("r"); }));
  ASSERT_EQ(raising->errors().size(), 1u);
  EXPECT_THROW(std::rethrow_exception(raising->errors()[0]), std::range_error);
}

TEST(FlatMapTest, SourceCompletionCannotOvertakeAnItemWaitingOnADeferringScheduler) {
  // The source ends inside record, but its item is still in this queue. A completion that went
  // round the queue would find no inner stream open and end the stream without the item.
  auto deferred = std::make_shared<ManualScheduler>();
  ManualSource<int> inner;
  auto subscriber =
      record(Observable<int>::just(1).observeOn(deferred).flatMap([&](int) { return inner.stream(); }));
  deferred->runAll();  // runs the item's mapping; the source has long completed
  ASSERT_EQ(inner.subscriptions, 1);
  EXPECT_EQ(subscriber->completions(), 0);
  inner.subscriber->onNext(3);
  inner.subscriber->onCompleted();
  deferred->runAll();
  EXPECT_EQ(subscriber->items(), std::vector<int>{3});
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(FlatMapTest, SignalsOfTheSourceAfterItsCompletionAreDropped) {
  ManualSource<int> inner;
  int mapped = 0;
  auto subscriber = record(Observable<int>::create([](const std::shared_ptr<Subscriber<int>>& s) {
    s->onNext(1);
    s->onCompleted();
    // The stream as a whole is still open, since the inner one has not ended. The late item and
    // error must therefore be stopped by the source's own end, not by the subscriber's.
    s->onNext(2);
    s->onError(boom());
  }).flatMap([&](int) {
    ++mapped;
    return inner.stream();
  }));
  EXPECT_EQ(mapped, 1);
  inner.subscriber->onCompleted();
  EXPECT_TRUE(subscriber->errors().empty());
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(OnErrorResumeNextTest, ContinuesWithTheResumeStream) {
  // The item sent before the error is kept, so the result is 1 from the source followed by 5 from
  // the resume stream.
  auto subscriber = record(Observable<int>::create([](const std::shared_ptr<Subscriber<int>>& s) {
    s->onNext(1);
    s->onError(boom());
  }).onErrorResumeNext([](std::exception_ptr) { return Observable<int>::just(5); }));
  EXPECT_EQ(subscriber->items(), (std::vector<int>{1, 5}));
  EXPECT_EQ(subscriber->completions(), 1);
  EXPECT_TRUE(subscriber->errors().empty());
}

TEST(OnErrorResumeNextTest, ErrorOfTheFunctionOrAnAbsentStreamReplacesTheSourceError) {
  // Made beforehand so that comparing pointers shows the function's own error arrived and not the
  // one from the source.
  auto own = boom("resume failed");
  auto raising = record(Observable<int>::error(boom("source")).onErrorResumeNext(
      [own](std::exception_ptr) -> Observable<int> { std::rethrow_exception(own); }));
  ASSERT_EQ(raising->errors().size(), 1u);
  EXPECT_EQ(raising->errors()[0], own);

  auto absent = record(Observable<int>::error(boom()).onErrorResumeNext([](std::exception_ptr) {
    return Observable<int>();
  }));
  ASSERT_EQ(absent->errors().size(), 1u);
  EXPECT_THROW(std::rethrow_exception(absent->errors()[0]), NullPointerException);
}

// Fails every run, counting runs.
struct FailingSource {
  // Held by shared pointer because the source function takes its own share: it stays valid without
  // this struct, and the test reads the same count.
  std::shared_ptr<int> runs = std::make_shared<int>(0);
  Observable<int> stream() const {
    auto counter = runs;
    return Observable<int>::create([counter](const std::shared_ptr<Subscriber<int>>& s) {
      ++*counter;
      // The message carries the run number, so a test can tell which run's error reached the
      // subscriber.
      s->onError(std::make_exception_ptr(std::runtime_error("run " + std::to_string(*counter))));
    });
  }
};

// Grants `retries` retries, then passes the error on; counts its calls.
class CountingRetry final : public Func1<std::exception_ptr, Observable<Void>> {
 public:
  explicit CountingRetry(int retries) : retries_(retries) {}
  Observable<Void> call(std::exception_ptr error) override {
    ++calls;
    // The call is counted before the comparison: with 2 retries, calls 1 and 2 ask for another run
    // and call 3 passes the error on. The count is not reset, so the budget belongs to the object
    // and not to a subscription.
    if (calls <= retries_) return Observable<Void>::just();
    return Observable<Void>::error(error);
  }
  int calls = 0;

 private:
  const int retries_;
};

// Rethrows the error to reach its text. The pointer must not be null, and an error not derived
// from std::exception would leave this function uncaught.
std::string messageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(RetryWhenTest, RunsTheSourceAgainUntilThePolicyGivesUp) {
  FailingSource source;
  auto subscriber = record(source.stream().retryWhen(std::make_shared<CountingRetry>(2)));
  // One first run plus two granted retries; the third failure is refused and becomes the
  // subscriber's error.
  EXPECT_EQ(*source.runs, 3);
  ASSERT_EQ(subscriber->errors().size(), 1u);
  EXPECT_EQ(messageOf(subscriber->errors()[0]), "run 3");
  EXPECT_EQ(subscriber->completions(), 0);
}

// The trigger stream decides what follows a failure: an item starts another run, an error is
// passed on, and completion without an item ends the stream quietly.
TEST(RetryWhenTest, EmptyTriggerCompletesWithoutError) {
  auto subscriber =
      record(Observable<int>::error(boom()).retryWhen([](std::exception_ptr) { return Observable<Void>::empty(); }));
  EXPECT_TRUE(subscriber->items().empty());
  EXPECT_TRUE(subscriber->errors().empty());
  EXPECT_EQ(subscriber->completions(), 1);
}

TEST(RetryWhenTest, SourceThatFailsOnceDeliversTheRetriedResult) {
  int runs = 0;
  auto subscriber = record(Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
    // The first run fails and the second succeeds; the subscriber sees 42 and nothing of the first
    // error.
    if (++runs == 1) {
      s->onError(boom());
      return;
    }
    s->onNext(42);
    s->onCompleted();
  }).retryWhen([](std::exception_ptr) { return Observable<Void>::just(); }));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(subscriber->items(), std::vector<int>{42});
  EXPECT_EQ(subscriber->completions(), 1);
  EXPECT_TRUE(subscriber->errors().empty());
}

TEST(RetryWhenTest, OnePolicyObjectCountsAcrossSubscriptionsAndNestedRetries) {
  FailingSource source;
  auto policy = std::make_shared<CountingRetry>(3);
  auto retried = source.stream().retryWhen(policy);
  record(retried);
  // The first run and three granted retries make 4; the policy's fourth call refuses.
  EXPECT_EQ(*source.runs, 4);
  record(retried);  // the budget is spent: the second subscription fails at once
  EXPECT_EQ(*source.runs, 5);
  EXPECT_EQ(policy->calls, 5);

  // An outer policy re-runs a chain whose inner policy keeps its own count.
  FailingSource nested;
  auto inner = std::make_shared<CountingRetry>(2);
  auto outer = std::make_shared<CountingRetry>(1);
  auto subscriber = record(nested.stream().retryWhen(inner).map([](int v) { return v; }).retryWhen(outer));
  EXPECT_EQ(*nested.runs, 4);  // 1 + 2 inner retries, then 1 outer retry that the spent inner policy fails
  // The inner policy is asked after each of the 4 failed runs. It refuses runs 3 and 4, and those
  // two errors are what the outer policy is asked about: it grants the first and refuses the
  // second.
  EXPECT_EQ(inner->calls, 4);
  EXPECT_EQ(outer->calls, 2);
  ASSERT_EQ(subscriber->errors().size(), 1u);
  EXPECT_EQ(messageOf(subscriber->errors()[0]), "run 4");
}

TEST(RetryWhenTest, PolicyErrorsAndAbsentTriggersReachTheSubscriber) {
  auto own = boom("policy failed");
  // The policy's own error takes the place of the source's error, and no further run is started
  // for it.
  auto raising = record(Observable<int>::error(boom()).retryWhen(
      [own](std::exception_ptr) -> Observable<Void> { std::rethrow_exception(own); }));
  ASSERT_EQ(raising->errors().size(), 1u);
  EXPECT_EQ(raising->errors()[0], own);

  // The trigger is declared as a stream of int here, so its item type need not be Void.
  auto absent = record(Observable<int>::error(boom()).retryWhen([](std::exception_ptr) { return Observable<int>(); }));
  ASSERT_EQ(absent->errors().size(), 1u);
  EXPECT_THROW(std::rethrow_exception(absent->errors()[0]), NullPointerException);
}

TEST(RetryWhenTest, TimerTriggersWaitThroughTheSleeper) {
  ScopedFakeSleeper sleeper;
  FailingSource source;
  // The count lives behind a shared pointer because a lambda's by-value captures are const in its
  // body; the number pointed to can still be raised.
  auto policy = std::make_shared<int>(0);
  auto subscriber = record(source.stream().retryWhen([policy](std::exception_ptr error) {
    // Failures 1 to 3 each wait one second and run again, and the fourth passes its error on. That
    // makes 4 runs and three recorded waits of 1000 ms.
    if (++*policy <= 3) return Observable<Void>::timer(1, TimeUnit::SECONDS);
    return Observable<Void>::error(error);
  }));
  EXPECT_EQ(*source.runs, 4);
  EXPECT_EQ(sleeper->durations(), std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(1000)));
  EXPECT_EQ(subscriber->errors().size(), 1u);
}

TEST(RetryWhenTest, RerunsStartOnTheUpstreamsSubscribeScheduler) {
  auto background = std::make_shared<BackgroundScheduler>();
  // Guards runThreads, which the source fills on the background thread and the test reads on its
  // own.
  std::mutex lock;
  std::vector<std::thread::id> runThreads;
  auto subscriber = std::make_shared<RecordingSubscriber<int>>();
  Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
    size_t run;
    {
      std::lock_guard guard(lock);  // not held while signalling: re-runs nest inside the signal
      runThreads.push_back(std::this_thread::get_id());
      // The run number is copied out under the lock, so the branch below does not touch the shared
      // vector without it.
      run = runThreads.size();
    }
    // Runs 1 and 2 fail and run 3 delivers, which gives the three thread ids checked at the end.
    if (run < 3) {
      s->onError(boom());
    } else {
      s->onNext(1);
      s->onCompleted();
    }
  }).subscribeOn(background).retryWhen([](std::exception_ptr) { return Observable<Void>::just(); })
      .subscribe(subscriber);
  // The signals come from another thread, so the recorded results are read only after the terminal
  // one has arrived.
  ASSERT_TRUE(subscriber->awaitTerminal());
  background->shutdown();
  EXPECT_EQ(subscriber->items(), std::vector<int>{1});
  std::lock_guard guard(lock);
  ASSERT_EQ(runThreads.size(), 3u);
  for (auto id : runThreads) {
    EXPECT_NE(id, std::this_thread::get_id());
    // The re-runs use the same background thread as the first run, so they do not move to the
    // thread that called subscribe.
    EXPECT_EQ(id, runThreads[0]);
  }
}

TEST(SchedulingOperatorsTest, ChainRunsOnTheSubscribeSchedulerAndDeliversOnTheObserveScheduler) {
  auto work = std::make_shared<BackgroundScheduler>();
  auto delivery = std::make_shared<BackgroundScheduler>();
  std::promise<std::thread::id> workThread;
  auto deliveryThread = std::make_shared<std::promise<std::thread::id>>();
  // These have no lock. They are written on the work thread and read after a task queued there
  // later has reported through its future.
  std::thread::id sourceThread, mapThread;
  auto subscriber = std::make_shared<RecordingSubscriber<int>>();
  Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
    sourceThread = std::this_thread::get_id();
    s->onNext(1);
    s->onCompleted();
  }).map([&](int v) {
    mapThread = std::this_thread::get_id();
    return v + 1;
  }).observeOn(delivery).subscribeOn(work).subscribe(subscriber);
  ASSERT_TRUE(subscriber->awaitTerminal());
  // A task on each scheduler reports the id of the thread it runs on. Comparing ids this way rests
  // on a scheduler running its tasks on one thread.
  work->perform(voidFunc([&] { workThread.set_value(std::this_thread::get_id()); }));
  delivery->perform(voidFunc([deliveryThread] { deliveryThread->set_value(std::this_thread::get_id()); }));
  auto workId = workThread.get_future().get();
  auto deliveryId = deliveryThread->get_future().get();
  EXPECT_EQ(sourceThread, workId);
  // map stands before observeOn in the chain, so it runs where the source runs; the signals move
  // to the delivery thread after it.
  EXPECT_EQ(mapThread, workId);
  EXPECT_NE(workId, deliveryId);
  for (auto id : subscriber->threads()) EXPECT_EQ(id, deliveryId);
  EXPECT_EQ(subscriber->items(), std::vector<int>{2});
  work->shutdown();
  delivery->shutdown();
}

}  // namespace
}  // namespace tellovant::sdk::internal::functional::reactive

/*
 * Checks the two routes onto the main thread: the scheduler, which runs work inline when already
 * there, and the handler, which queues it even then. They are tried alone, beneath the pending
 * handler and at the end of an observable chain. The test thread plays the main thread, so queued
 * work waits until the test drains or runs the queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/pending_ui_thread_handler.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/internal/functional/reactive/observable.h"

namespace tellovant::ios {
namespace {

using namespace std::chrono_literals;
using sdk::internal::functional::voidFunc;
using sdk::internal::functional::reactive::BackgroundScheduler;
using sdk::internal::functional::reactive::Observable;
using sdk::internal::functional::reactive::Subscriber;

class MainThreadComponentsTest : public ::testing::Test {
 protected:
  // The queue is shared by the tests, so it is emptied before and after each one. A leftover task
  // would upset checks such as the pending count.
  void SetUp() override {
    queue.bindToCurrentThread();
    queue.drain();
  }
  void TearDown() override { queue.drain(); }
  hostkit::MainQueue& queue = hostkit::MainQueue::main();
};

TEST_F(MainThreadComponentsTest, SchedulerRunsInlineOnTheMainThreadAndHandlerNeverDoes) {
  TellovantRXSchedulerComponent scheduler;
  TellovantUiThreadHandler handler;
  bool performed = false;
  bool posted = false;
  scheduler.perform(voidFunc([&] { performed = true; }));
  handler.post([&] { posted = true; });
  EXPECT_TRUE(performed);
  EXPECT_FALSE(posted);
  queue.drain();
  EXPECT_TRUE(posted);
}

TEST_F(MainThreadComponentsTest, WorkFromOtherThreadsRunsOnTheMainThreadInOrder) {
  TellovantRXSchedulerComponent scheduler;
  TellovantUiThreadHandler handler;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  // Needs no lock, because the marks are made on the test thread, which the recorded thread ids
  // confirm at the end.
  auto mark = [&](int id) {
    order.push_back(id);
    threads.push_back(std::this_thread::get_id());
  };
  // Scheduler and handler feed the same queue, so their tasks keep the order 1, 2, 3. After the
  // join all three are queued and none has run.
  std::thread([&] {
    scheduler.perform(voidFunc([&] { mark(1); }));
    handler.post([&] { mark(2); });
    scheduler.perform(voidFunc([&] { mark(3); }));
  }).join();
  EXPECT_TRUE(order.empty());
  scheduler.shutdown();  // does nothing: the scheduler stays usable
  // Called on the main thread, this runs at once and overtakes the three waiting tasks, hence 4,
  // 1, 2, 3.
  scheduler.perform(voidFunc([&] { mark(4); }));
  EXPECT_EQ(order, std::vector<int>{4});
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 3}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadComponentsTest, AbsentWorkIsIgnoredByTheSchedulerAndRefusedByTheHandler) {
  TellovantRXSchedulerComponent scheduler;
  scheduler.perform(nullptr);
  EXPECT_EQ(queue.pending(), 0u);
  // The refusal comes from the post itself, not later when the queue runs.
  EXPECT_THROW(TellovantUiThreadHandler().post(nullptr), sdk::internal::core::exception::NullPointerException);
}

TEST_F(MainThreadComponentsTest, PendingHandlerOverThePlatformHandlerReleasesTasksToTheMainQueue) {
  sdk::internal::core::PendingUiThreadHandler pending(std::make_shared<TellovantUiThreadHandler>());
  std::vector<int> order;
  pending.post([&] { order.push_back(1); });
  // Draining changes nothing yet, because the pending handler holds the task back until it is
  // started.
  queue.drain();
  EXPECT_TRUE(order.empty());
  pending.startHandler();
  pending.post([&] { order.push_back(2); });
  // Starting releases the first task to the main queue but does not run it inline, and the later
  // post lines up behind it.
  EXPECT_TRUE(order.empty());
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MainThreadComponentsTest, ChainRunsInTheBackgroundAndDeliversOnTheMainThread) {
  auto background = std::make_shared<BackgroundScheduler>();
  // Atomic because the background thread writes it. It starts as true, so the check below passes
  // only if the source really ran elsewhere.
  std::atomic<bool> sourceOnMain{true};
  std::vector<int> items;
  std::vector<std::thread::id> deliveryThreads;
  // The source emits 5 in the background, the map doubles it, and 10 is delivered through the
  // main-thread scheduler.
  auto stream = Observable<int>::create([&](const std::shared_ptr<Subscriber<int>>& s) {
                  sourceOnMain = queue.isMainThread();
                  s->onNext(5);
                  s->onCompleted();
                })
                    .map([](int v) { return v * 2; })
                    .observeOn(std::make_shared<TellovantRXSchedulerComponent>())
                    .subscribeOn(background);
  stream.subscribe(
      [&](int v) {
        items.push_back(v);
        deliveryThreads.push_back(std::this_thread::get_id());
      },
      [](std::exception_ptr) { ADD_FAILURE() << "no error expected"; });
  EXPECT_TRUE(items.empty());  // subscribe returned before any delivery
  // Waits until the stream has let go of its subscribe scheduler, not merely for the first item,
  // and gives up after ten seconds.
  ASSERT_TRUE(queue.runUntil([&] { return stream.subscribeScheduler() == nullptr; }, 10s));
  EXPECT_FALSE(sourceOnMain.load());
  EXPECT_EQ(items, std::vector<int>{10});
  ASSERT_EQ(deliveryThreads.size(), 1u);
  EXPECT_EQ(deliveryThreads[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace tellovant::ios

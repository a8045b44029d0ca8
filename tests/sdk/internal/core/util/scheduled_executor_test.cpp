#include "sdk/internal/core/util/thread_scheduled_executor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace scheduled_executor_test {

using ::testing::ElementsAre;
using tellovant::sdk::internal::core::util::ScheduledExecutor;
using tellovant::sdk::internal::core::util::ThreadScheduledExecutor;
using namespace std::chrono_literals;

// What the tasks did, in order, with a wait for a number of entries.
class Record {
 public:
  void add(std::string entry) {
    {
      std::lock_guard guard(lock_);
      entries_.push_back(std::move(entry));
    }
    changed_.notify_all();
  }
  // Waits (at most a generous while) until `count` entries are there; returns them.
  std::vector<std::string> await(size_t count) {
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, 10s, [&] { return entries_.size() >= count; });
    return entries_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// Due times come from the real clock: the late task falls due after the others only when scheduling them
// takes less than its delay. A round in which the test thread was held up longer (a busy machine) proves
// nothing and is played again with a longer delay. Meanwhile a gate holds the worker, so that no task
// starts before all are scheduled and the cancelled one is cancelled.
TEST(ThreadScheduledExecutorTest, RunsTasksByDueTimeThenInOrderOfSchedulingAndSkipsCancelledOnes) {
  for (auto lateDelay = 30ms; lateDelay < 10s; lateDelay *= 2) {
    Record record;  // outlives the executor, whose worker it records
    std::promise<void> gate;
    ThreadScheduledExecutor executor;
    executor.schedule([opened = gate.get_future().share()] { opened.wait(); }, 0ms);
    const auto start = executor.now();
    executor.schedule([&] { record.add("late"); }, lateDelay);
    auto cancelled = executor.schedule([&] { record.add("cancelled"); }, 5ms);
    executor.schedule([&] { record.add("first"); }, 0ms);
    executor.schedule([&] { throw std::runtime_error("a failing task"); }, 0ms);
    executor.schedule([&] { record.add("second"); }, 0ms);
    const bool lateIsDueLast = executor.now() - start < lateDelay;
    EXPECT_TRUE(cancelled->cancel());
    EXPECT_FALSE(cancelled->cancel());
    gate.set_value();
    if (!lateIsDueLast) continue;
    EXPECT_THAT(record.await(3), ElementsAre("first", "second", "late"));
    return;
  }
  FAIL() << "the test thread was held up longer than every delay tried";
}

TEST(ThreadScheduledExecutorTest, AFixedDelayRepeatsUntilCancelledEvenFromItsOwnRun) {
  Record record;
  int runs = 0;
  std::shared_ptr<ScheduledExecutor::ScheduledTask> handle;
  std::mutex handleLock;
  ThreadScheduledExecutor executor;  // made last, so its worker ends before what its tasks touch goes
  {
    std::lock_guard guard(handleLock);
    handle = executor.scheduleWithFixedDelay(
        [&] {
          record.add("run " + std::to_string(++runs));
          if (runs == 3) {
            std::lock_guard inner(handleLock);
            handle->cancel();
          }
        },
        0ms, 1ms);
  }
  EXPECT_THAT(record.await(3), ElementsAre("run 1", "run 2", "run 3"));
  executor.schedule([&] { record.add("after"); }, 20ms);
  EXPECT_THAT(record.await(4), ElementsAre("run 1", "run 2", "run 3", "after"));
}

TEST(ThreadScheduledExecutorTest, DestroyingItDropsPendingTasksWithoutWaitingForThem) {
  Record record;
  {
    ThreadScheduledExecutor executor;
    executor.schedule([&] { record.add("never"); }, 1h);
  }
  EXPECT_THAT(record.await(0), ::testing::IsEmpty());
}

}  // namespace scheduled_executor_test

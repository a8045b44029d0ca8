/*
 * Checks which thread work runs on, in what order, and what becomes of it around shutdown, for the
 * inline and background schedulers, the single-thread executor and the thread pool. Actions report
 * back through promises, and the tests wait on the futures, mostly with a limit of ten seconds, so
 * that a lost action shows as a failed expectation. The pool is reached through static calls and
 * so is shared by the whole process: threads left idle by one test may serve the next, and the
 * tests that care wait for an idle thread first.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/internal/functional/reactive/default_schedulers_factory.h"
#include "sdk/internal/functional/reactive/schedulers.h"
#include "sdk/internal/functional/reactive/single_thread_executor.h"
#include "sdk/internal/functional/reactive/sync_scheduler.h"
#include "sdk/internal/functional/reactive/thread_pool.h"
#include "tests/support/calls_after_fork.h"

namespace tellovant::sdk::internal::functional::reactive {
namespace {

using namespace std::chrono_literals;

// The thread an action handed to `scheduler` runs on.
std::thread::id threadOf(Scheduler& scheduler) {
  // The action shares ownership of the promise, because set_value may still be finishing on the
  // worker when this function has already returned.
  auto where = std::make_shared<std::promise<std::thread::id>>();
  scheduler.perform(voidFunc([where] { where->set_value(std::this_thread::get_id()); }));
  auto future = where->get_future();
  EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
  return future.get();
}

// If both schedulers shared a thread, the second action would sit behind the first, which holds
// its thread for up to ten seconds while it waits for the second, and the checks below would fail.
TEST(SchedulersTest, IoGivesANewSchedulerWithItsOwnThreadOnEveryCall) {
  auto first = Schedulers::io();
  auto second = Schedulers::io();
  EXPECT_NE(first, second);
  EXPECT_NE(std::dynamic_pointer_cast<BackgroundScheduler>(first), nullptr);
  // The first scheduler's action waits for the second's: each has a thread of its own at the same time.
  std::promise<std::thread::id> secondRan;
  // A shared_future, because both the first action and the test body read the same result.
  auto secondRanOn = secondRan.get_future().share();
  auto firstRan = std::make_shared<std::promise<std::thread::id>>();
  first->perform(voidFunc([secondRanOn, firstRan] {
    secondRanOn.wait_for(10s);
    firstRan->set_value(std::this_thread::get_id());
  }));
  second->perform(voidFunc([&secondRan] { secondRan.set_value(std::this_thread::get_id()); }));
  auto firstFuture = firstRan->get_future();
  ASSERT_EQ(firstFuture.wait_for(10s), std::future_status::ready);
  // No further wait is needed: the first action reports only after its own wait on the second has
  // ended. A wait that ran out of time shows up here.
  ASSERT_EQ(secondRanOn.wait_for(0s), std::future_status::ready);
  auto one = firstFuture.get();
  auto two = secondRanOn.get();
  EXPECT_NE(one, two);
  EXPECT_NE(one, std::this_thread::get_id());
  EXPECT_NE(two, std::this_thread::get_id());
  first->shutdown();
  second->shutdown();

  // The default factory is held to the same rule as Schedulers::io.
  DefaultSchedulersFactory factory;
  auto a = factory.getScheduler();
  auto b = factory.getScheduler();
  EXPECT_NE(a, b);
  EXPECT_NE(std::dynamic_pointer_cast<BackgroundScheduler>(a), nullptr);
}

TEST(SchedulersTest, ImmediateIsTheOneSyncScheduler) {
  // Pointers are compared, so this shows one shared instance and not just two objects of the same
  // type.
  EXPECT_EQ(Schedulers::immediate(), Schedulers::immediate());
  EXPECT_EQ(Schedulers::immediate(), SyncScheduler::INSTANCE());
}

TEST(SyncSchedulerTest, RunsInlineAndLetsErrorsReachTheCaller) {
  auto& scheduler = *SyncScheduler::INSTANCE();
  std::thread::id ranOn;
  // The action has finished when perform returns, so a plain local can be captured by reference
  // and read without a lock or a wait.
  scheduler.perform(voidFunc([&] { ranOn = std::this_thread::get_id(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  auto error = std::make_exception_ptr(std::runtime_error("action failed"));
  try {
    scheduler.perform(voidFunc([error] { std::rethrow_exception(error); }));
    ADD_FAILURE() << "perform should raise";
  } catch (const std::runtime_error&) {
    // Two exception_ptrs are equal only when they refer to the same exception object, so this also
    // rules out wrapping the error or raising a new one.
    EXPECT_EQ(std::current_exception(), error);
  }

  // The instance is shared by all its users, so a shutdown by one of them leaves it running
  // actions for the rest.
  scheduler.shutdown();
  bool ran = false;
  scheduler.perform(voidFunc([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_THROW(scheduler.perform(nullptr), core::exception::NullPointerException);
}

TEST(BackgroundSchedulerTest, RunsActionsInOrderOnOneThread) {
  BackgroundScheduler scheduler;
  std::mutex lock;
  std::vector<std::pair<int, std::thread::id>> runs;
  for (int i = 0; i < 5; ++i) {
    // `i` is copied: the loop moves on before the worker gets to the action. The rest is captured
    // by reference and has to outlive the queue.
    scheduler.perform(voidFunc([&, i] {
      std::lock_guard guard(lock);
      runs.emplace_back(i, std::this_thread::get_id());
    }));
  }
  // This action queues behind the five, so once it has reported, all five have run. It serves as
  // the barrier that makes the size check below valid.
  auto last = threadOf(scheduler);
  std::lock_guard guard(lock);
  ASSERT_EQ(runs.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(runs[i].first, i);
    EXPECT_EQ(runs[i].second, last);
  }
  EXPECT_NE(last, std::this_thread::get_id());
}

// One action is kept running and a second kept waiting behind it when shutdown is called, so that
// both states are covered.
TEST(BackgroundSchedulerTest, AfterShutdownQueuedActionsFinishAndLaterOnesGetTheirOwnThread) {
  auto scheduler = std::make_shared<BackgroundScheduler>();
  std::promise<void> release;
  auto released = release.get_future().share();
  auto worker = std::make_shared<std::promise<std::thread::id>>();
  auto queued = std::make_shared<std::promise<std::thread::id>>();
  scheduler->perform(voidFunc([released, worker] {
    worker->set_value(std::this_thread::get_id());
    released.wait();
  }));
  scheduler->perform(voidFunc([queued] { queued->set_value(std::this_thread::get_id()); }));
  scheduler->shutdown();
  // Blocks until the first action is running, which makes sure the worker is busy before the late
  // action is handed over.
  auto workerId = worker->get_future().get();
  auto late = std::make_shared<std::promise<std::thread::id>>();
  scheduler->perform(voidFunc([late] { late->set_value(std::this_thread::get_id()); }));
  auto lateFuture = late->get_future();
  // The late action does not wait behind the busy worker.
  ASSERT_EQ(lateFuture.wait_for(10s), std::future_status::ready);
  auto lateId = lateFuture.get();
  EXPECT_NE(lateId, workerId);
  EXPECT_NE(lateId, std::this_thread::get_id());
  // Only now can the worker leave its first action and take the queued one. The matching thread id
  // shows that shutdown neither dropped it nor moved it elsewhere.
  release.set_value();
  auto queuedFuture = queued->get_future();
  ASSERT_EQ(queuedFuture.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(queuedFuture.get(), workerId);
  EXPECT_THROW(scheduler->perform(nullptr), core::exception::NullPointerException);
}

// The producer hands over 50 actions while this thread calls shutdown at no fixed moment, so some
// may arrive before it and some after. Twenty rounds vary where the cut falls.
TEST(BackgroundSchedulerTest, ActionsHandedOverWhileShuttingDownAllRun) {
  for (int round = 0; round < 20; ++round) {
    auto scheduler = std::make_shared<BackgroundScheduler>();
    static constexpr int kActions = 50;
    auto count = std::make_shared<std::atomic<int>>(0);
    auto all = std::make_shared<std::promise<void>>();
    std::thread producer([&] {
      for (int i = 0; i < kActions; ++i) {
        scheduler->perform(voidFunc([count, all] {
          // fetch_add returns the old count, so only the action that finds 49 fulfils the promise.
          // Fulfilling it twice would throw.
          if (count->fetch_add(1) + 1 == kActions) all->set_value();
        }));
      }
    });
    scheduler->shutdown();
    producer.join();
    ASSERT_EQ(all->get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(count->load(), kActions);
  }
}

TEST(SingleThreadExecutorTest, WorkerSurvivesRaisingTasksAndEndsAfterShutdown) {
  SingleThreadExecutor executor;
  std::atomic<int> ran{0};
  ::testing::internal::CaptureStderr();
  // The return value tells whether the task was accepted, not how it ended, so it is true even for
  // a task that throws.
  EXPECT_TRUE(executor.execute([] { throw std::runtime_error("task failed"); }));
  // An int is not a std::exception, so a worker that caught only that type would not survive this
  // task.
  EXPECT_TRUE(executor.execute([] { throw 7; }));
  EXPECT_TRUE(executor.execute([&] { ++ran; }));
  executor.shutdown();
  EXPECT_FALSE(executor.execute([&] { ++ran; }));
  // The counter and the captured output are read only after termination, when every accepted task
  // has ended. The refused task must not add to the count.
  EXPECT_TRUE(executor.awaitTermination(10s));
  std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_NE(written.find("task failed"), std::string::npos) << written;
  EXPECT_TRUE(executor.isShutdown());
}

TEST(SingleThreadExecutorTest, ExecutorDroppedByItsOwnTaskDoesNotJoinItself) {
  auto executor = std::make_shared<SingleThreadExecutor>();
  std::weak_ptr<SingleThreadExecutor> watch = executor;
  std::promise<void> go;
  auto gate = go.get_future().share();
  auto done = std::make_shared<std::promise<void>>();
  // The task holds its own owning pointer, and the lambda is mutable so that it can let go of it.
  // The gate keeps it waiting until the test has dropped the other owner.
  executor->execute([keep = executor, gate, done]() mutable {
    gate.wait();
    keep.reset();  // the last owner: the destructor runs here, on the worker
    done->set_value();
  });
  executor.reset();
  go.set_value();
  // A destructor that tried to join its own thread would never get past reset(), and `done` would
  // stay unset.
  ASSERT_EQ(done->get_future().wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(watch.expired());
}

// Waits until the pool has a thread waiting for work, so that the next task needs no new one.
bool awaitIdlePooledThread() {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The count is polled because a thread turns idle only some time after its task has ended. The
  // steady clock keeps the deadline unaffected by changes to the system time.
  while (ThreadPool::idleThreads() == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(SingleThreadExecutorTest, ExecutorsSharingPooledThreadsEachRunTheirTasksInOrderOneAtATime) {
  static constexpr int kExecutors = 4;
  static constexpr int kTasks = 300;
  struct Record {
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
  };
  // Sized at construction: a Record holds a mutex and atomics, so it can be neither copied nor
  // moved into the vector later.
  std::vector<Record> records(kExecutors);
  std::vector<std::unique_ptr<SingleThreadExecutor>> executors;
  for (int e = 0; e < kExecutors; ++e) executors.push_back(std::make_unique<SingleThreadExecutor>());
  // Hand-overs interleave across executors and threads, so each executor keeps giving back and borrowing
  // pooled threads while the others run.
  std::vector<std::thread> producers;
  for (int e = 0; e < kExecutors; ++e) {
    producers.emplace_back([&, e] {
      for (int i = 0; i < kTasks; ++i) {
        executors[e]->execute([&record = records[e], i] {
          // A previous value other than zero means that another task of the same executor has not
          // ended yet. The counter goes down only as the task's last step.
          if (record.running.fetch_add(1) != 0) record.overlapped = true;
          {
            std::lock_guard guard(record.lock);
            record.order.push_back(i);
          }
          // Gives up the processor in the middle of tasks 0, 16, 32 and so on, while `running` is
          // still raised, so that an overlapping task has a chance to show itself.
          if (i % 16 == 0) std::this_thread::yield();
          record.running.fetch_sub(1);
        });
      }
    });
  }
  for (auto& producer : producers) producer.join();
  for (auto& executor : executors) {
    // Shutdown comes after the producers are joined, since a task handed over later would be
    // refused and missing from the record.
    executor->shutdown();
    EXPECT_FALSE(executor->execute([] {}));
  }
  for (int e = 0; e < kExecutors; ++e) {
    ASSERT_TRUE(executors[e]->awaitTermination(10s));
    std::lock_guard guard(records[e].lock);
    // Each executor has one producer, so its hand-over order is exactly 0 to 299.
    std::vector<int> expected(kTasks);
    for (int i = 0; i < kTasks; ++i) expected[i] = i;
    EXPECT_EQ(records[e].order, expected) << "executor " << e;
    EXPECT_FALSE(records[e].overlapped) << "executor " << e;
  }
}

// The kernel ids of the threads of this process now.
std::set<pid_t> liveThreads() {
  std::set<pid_t> ids;
  // Linux lists each thread of the process here as a directory named after its kernel id.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  }
  return ids;
}

TEST(SingleThreadExecutorTest, ExecutorsMadeOneAfterAnotherStartNoThread) {
  auto runOne = [] {
    SingleThreadExecutor executor;
    std::promise<pid_t> ran;
    // The kernel id is used because it can be compared with the names under /proc/self/task, which
    // a std::thread::id cannot.
    executor.execute([&] { ran.set_value(static_cast<pid_t>(syscall(SYS_gettid))); });
    executor.shutdown();
    EXPECT_TRUE(executor.awaitTermination(10s));
    return ran.get_future().get();
  };
  // This first run may start a thread, so its result is not checked.
  runOne();
  for (int run = 0; run < 10; ++run) {
    // Without this wait the thread of the previous run might not be back in the pool yet, and the
    // next run could rightly start a new one.
    ASSERT_TRUE(awaitIdlePooledThread());
    const auto before = liveThreads();
    const pid_t ranOn = runOne();
    EXPECT_TRUE(before.contains(ranOn)) << "run " << run << " started a thread";
    EXPECT_NE(ranOn, static_cast<pid_t>(syscall(SYS_gettid)));
  }
}

// A child made by fork while the pool had idle threads, which did not come along, still runs its tasks.
TEST(ThreadPoolTest, AForkedChildRunsItsTasksOnThreadsOfItsOwn) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer ends a child of a threaded process that starts a thread";
#else
  // Puts at least one idle thread into the pool before the fork. The child copies the pool's
  // memory but only the forking thread, so its records could name threads that do not exist there.
  ThreadPool::execute([] {});
  ASSERT_TRUE(awaitIdlePooledThread());
  const auto ran = test_support::runInParentAndForkedChild([](const std::string&, const auto&) {
    auto done = std::make_shared<std::promise<void>>();
    ThreadPool::execute([done] { done->set_value(); });
    // Zero means that the task ran in time. The same body runs in the parent and in the child, and
    // each result is checked below.
    return done->get_future().wait_for(10s) == std::future_status::ready ? 0 : 1;
  });
  EXPECT_EQ(ran.parent, 0);
  EXPECT_EQ(ran.child, 0);
#endif
}

TEST(SingleThreadExecutorTest, ExecutorThatNeverRanATaskTerminatesAtShutdown) {
  SingleThreadExecutor executor;
  // Having nothing to do is not termination: before shutdown the executor could still be given a
  // task. A wait of 0 ms only asks for the current state.
  EXPECT_FALSE(executor.awaitTermination(0ms));
  executor.shutdown();
  EXPECT_TRUE(executor.awaitTermination(0ms));
}

}  // namespace
}  // namespace tellovant::sdk::internal::functional::reactive

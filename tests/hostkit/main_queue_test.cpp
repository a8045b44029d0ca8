#include "hostkit/main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/calls_after_fork.h"

namespace tellovant::hostkit {
namespace {

using namespace std::chrono_literals;

class MainQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { queue.bindToCurrentThread(); }
  MainQueue queue;
};

TEST_F(MainQueueTest, PostAlwaysQueuesAndDrainRunsInOrderIncludingTasksPostedByTasks) {
  std::vector<int> order;
  queue.post([&] {
    order.push_back(1);
    queue.post([&] { order.push_back(3); });
  });
  queue.post([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(queue.pending(), 2u);
  EXPECT_EQ(queue.drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(queue.drain(), 0u);
}

TEST_F(MainQueueTest, PerformRunsInlineOnlyOnTheMainThread) {
  bool ran = false;
  queue.perform([&] { ran = true; });
  EXPECT_TRUE(ran);

  std::atomic<bool> ranElsewhere{false};
  bool mainSeenThere = true;
  std::thread([&] {
    mainSeenThere = queue.isMainThread();
    queue.perform([&] { ranElsewhere = true; });
  }).join();
  EXPECT_FALSE(mainSeenThere);
  EXPECT_FALSE(ranElsewhere.load());
  EXPECT_TRUE(queue.isMainThread());
  queue.drain();
  EXPECT_TRUE(ranElsewhere.load());
}

TEST_F(MainQueueTest, RunUntilRunsTasksAsTheyArriveUntilDone) {
  std::atomic<int> count{0};
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i) queue.post([&] { ++count; });
  });
  EXPECT_TRUE(queue.runUntil([&] { return count.load() == 3; }, 10s));
  producer.join();
  EXPECT_FALSE(queue.runUntil([] { return false; }, 5ms));
}

TEST_F(MainQueueTest, RunnersBelongToTheMainThread) {
  std::thread([&] {
    EXPECT_THROW(queue.drain(), std::logic_error);
    EXPECT_THROW(queue.runUntil([] { return true; }, 0ms), std::logic_error);
  }).join();
}

TEST_F(MainQueueTest, RaisingTaskIsReportedAndTheQueueGoesOn) {
  bool after = false;
  queue.post([] { throw std::runtime_error("task failed"); });
  queue.post([&] { after = true; });
  ::testing::internal::CaptureStderr();
  queue.drain();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("task failed"), std::string::npos);
  EXPECT_TRUE(after);
}

TEST(MainQueueRunTest, RunIsTheEventLoopOfItsThreadUntilStopped) {
  MainQueue queue;
  std::promise<std::thread::id> loopThread;
  std::thread host([&] { queue.run(); });
  queue.post([&] { loopThread.set_value(std::this_thread::get_id()); });
  auto id = loopThread.get_future().get();
  EXPECT_EQ(id, host.get_id());
  queue.post([&] { queue.stop(); });
  host.join();
  EXPECT_FALSE(queue.isMainThread());
}

TEST(MainQueueRunTest, MainIsOneProcessWideQueue) { EXPECT_EQ(&MainQueue::main(), &MainQueue::main()); }

// Threads of the library may still hand work to the main queue while the process exits: the process's
// queue is never destroyed under them.
TEST(MainQueueDeathTest, ThreadsMayStillPostToTheProcessQueueWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::thread([] {
          for (;;) MainQueue::main().post([] {});
        }).detach();
        while (MainQueue::main().pending() < 1000) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// After a fork the tasks queued before it answer the parent: they run there, never in the child, where
// the queue goes on with the tasks queued after the fork. Each process counts in its own copy of `ran`.
TEST(MainQueueForkTest, AChildRunsOnlyTheTasksQueuedAfterTheFork) {
  MainQueue& queue = MainQueue::main();
  queue.bindToCurrentThread();
  queue.drain();
  int ran = 0;
  for (int i = 0; i < 31; ++i) queue.post([&ran] { ++ran; });
  queue.drain();
  for (int i = 0; i < 9; ++i) queue.post([&ran] { ++ran; });
  ASSERT_EQ(queue.pending(), 9u);
  const auto ranIn = test_support::runInParentAndForkedChild([&](const std::string&, const auto&) {
    bool own = false;
    queue.post([&own] { own = true; });
    queue.drain();
    return own ? ran : -1;
  });
  EXPECT_EQ(ranIn.parent, 40);
  EXPECT_EQ(ranIn.child, 31) << "of the 40 tasks, the 31 run before the fork; -1: the child's own did not run";
}

// Nor does the child destroy them: what they hold may belong to the parent's threads. Each process
// counts the destroyed captures in its own copy of `destroyed`.
TEST(MainQueueForkTest, AChildLeavesTheTasksQueuedBeforeTheForkUndestroyed) {
  struct Witness {
    explicit Witness(int& count) : destroyed(count) {}
    ~Witness() { ++destroyed; }
    int& destroyed;
  };
  int destroyed = 0;
  MainQueue queue;
  queue.bindToCurrentThread();
  for (int i = 0; i < 9; ++i) queue.post([witness = std::make_shared<Witness>(destroyed)] {});
  const auto destroyedIn = test_support::runInParentAndForkedChild([&](const std::string&, const auto&) {
    queue.drain();
    return destroyed;
  });
  EXPECT_EQ(destroyedIn.parent, 9);
  EXPECT_EQ(destroyedIn.child, 0);
}

}  // namespace
}  // namespace tellovant::hostkit

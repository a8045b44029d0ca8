/*
 * Exercises a handler that holds UI tasks back until it is started and then passes them to the
 * platform's handler. A queueing handler plays the platform's part, so a test can tell a task
 * handed on, seen in the queue size, from a task run, seen after runAll. The tests fix the order
 * across the start, a repeated or empty start, a start racing with posts, and absent arguments.
 */
#include "sdk/internal/core/pending_ui_thread_handler.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core {
namespace {

// The platform's handler as the pending handler needs it: it only queues what it is given.
class QueueingHandler final : public UiThreadHandler {
 public:
  void post(Task task) override {
    std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
  }
  size_t size() {
    std::lock_guard guard(lock_);
    return tasks_.size();
  }
  void runAll() {
    // The batch is moved out under the lock and run without it, so a task may post to this handler
    // without blocking on its lock; what it posts waits for the next runAll.
    std::vector<Task> tasks;
    {
      std::lock_guard guard(lock_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }

 private:
  std::mutex lock_;
  std::vector<Task> tasks_;
};

class PendingUiThreadHandlerTest : public ::testing::Test {
 protected:
  std::shared_ptr<QueueingHandler> native = std::make_shared<QueueingHandler>();
  // Built from native, so it has to be declared after it: members are initialised in declaration
  // order.
  PendingUiThreadHandler handler{native};
  std::vector<int> ran;
  UiThreadHandler::Task task(int id) {
    return [this, id] { ran.push_back(id); };
  }
};

TEST_F(PendingUiThreadHandlerTest, HoldsTasksUntilStartThenReleasesThemInOrderBeforeLaterOnes) {
  for (int id = 1; id <= 3; ++id) handler.post(task(id));
  EXPECT_EQ(native->size(), 0u);
  EXPECT_TRUE(ran.empty());
  handler.startHandler();
  EXPECT_EQ(native->size(), 3u);
  EXPECT_TRUE(ran.empty());  // handed on, not run
  handler.post(task(4));
  EXPECT_EQ(native->size(), 4u);
  EXPECT_TRUE(ran.empty());
  native->runAll();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PendingUiThreadHandlerTest, SecondStartPostsNothingAndAnEmptyStartOnlyMarksStarted) {
  handler.post(task(1));
  handler.startHandler();
  handler.startHandler();
  EXPECT_EQ(native->size(), 1u);

  auto other = std::make_shared<QueueingHandler>();
  PendingUiThreadHandler empty(other);
  empty.startHandler();
  EXPECT_EQ(other->size(), 0u);
  empty.post(task(2));
  EXPECT_EQ(other->size(), 1u);
}

TEST_F(PendingUiThreadHandlerTest, EveryTaskPostedBeforeTheStartReachesThePlatformBeforeAnyPostedAfter) {
  std::mutex lock;
  std::vector<int> order;
  auto mark = [&](int id) {
    return [&lock, &order, id] {
      std::lock_guard guard(lock);
      order.push_back(id);
    };
  };
  constexpr int kBefore = 100;
  for (int i = 0; i < kBefore; ++i) handler.post(mark(i));
  std::thread poster([&] {
    for (int i = kBefore; i < 2 * kBefore; ++i) handler.post(mark(i));
  });
  handler.startHandler();
  // The posts must be finished before runAll, which runs a single batch; a task queued later would
  // be absent from order.
  poster.join();
  native->runAll();
  ASSERT_EQ(order.size(), static_cast<size_t>(2 * kBefore));
  for (int i = 0; i < kBefore; ++i) EXPECT_EQ(order[i], i);
  // Starts at 101 because each entry is compared with the one before it: the poster's tasks 100 to
  // 199 must keep their own order, wherever the start fell among them.
  for (int i = kBefore + 1; i < 2 * kBefore; ++i) EXPECT_LT(order[i - 1], order[i]);
}

TEST_F(PendingUiThreadHandlerTest, AbsentTaskOrHandlerIsANullValueError) {
  EXPECT_THROW(handler.post(nullptr), exception::NullPointerException);
  EXPECT_THROW(PendingUiThreadHandler(nullptr), exception::NullPointerException);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core

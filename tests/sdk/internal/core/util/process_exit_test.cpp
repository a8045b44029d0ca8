// Once the process has begun to exit, the library's executors start no further task. The test re-runs
// its own program as a child whose exit handler, registered before the library watches the exit (so it
// runs after the library's handler), hands a task to each executor; each executor's thread is there and
// idle by then. The child reports every task that ran: none may run, and the child must end by itself,
// with status 0 and no sanitizer report.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "hostkit/global_queue.h"
#include "sdk/internal/core/util/process_exit.h"
#include "sdk/internal/core/util/thread_scheduled_executor.h"
#include "sdk/internal/functional/reactive/single_thread_executor.h"
#include "sdk/internal/functional/reactive/thread_pool.h"
#include "tests/support/child_test_process.h"

namespace tellovant::sdk::internal::core::util {
namespace {

using namespace std::chrono_literals;
using functional::reactive::SingleThreadExecutor;
using functional::reactive::ThreadPool;
using test_support::ChildTestProcess;

constexpr const char* kChild = "TV_PROCESS_EXIT_CHILD";

// The child's executors, made once its exit handler is registered and never destroyed, as the library's
// own; and the number of tasks run before exit.
SingleThreadExecutor* singleThread = nullptr;
ThreadScheduledExecutor* scheduled = nullptr;
std::atomic<int> ranBeforeExit{0};

// Hands one task to each executor; each reports "<executor> ran <round>" when it runs.
void handEachExecutorATask(const std::string& round) {
  const auto ran = [round](const std::string& executor) {
    ChildTestProcess::report(executor + " ran " + round);
    ++ranBeforeExit;
  };
  ThreadPool::execute([ran] { ran("pool"); });
  singleThread->execute([ran] { ran("single-thread executor"); });
  scheduled->schedule([ran] { ran("scheduled executor"); }, 0ms);
  hostkit::GlobalQueue::defaultPriority().async([ran] { ran("global queue"); });
}

TEST(ProcessExitChild, HandsEachExecutorATaskFromAnExitHandler) {
  if (std::getenv(kChild) == nullptr) GTEST_SKIP() << "runs only as the child of ProcessExitTest";
  // Registered before anything of the library runs, so it runs after the library's exit handler.
  ASSERT_EQ(std::atexit([] {
              ChildTestProcess::report(ProcessExit::hasBegun() ? "exit begun" : "exit not begun");
              handEachExecutorATask("at exit");
              // Time for the executors' threads, idle now, to take the tasks, were they to run them.
              std::this_thread::sleep_for(300ms);
            }),
            0);
  singleThread = new SingleThreadExecutor();
  scheduled = new ThreadScheduledExecutor();
  handEachExecutorATask("before exit");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (ranBeforeExit < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
}

TEST(ProcessExitTest, NoExecutorStartsATaskOnceTheProcessExits) {
  const std::string errors = ::testing::TempDir() + "process-exit-" + std::to_string(::getpid()) + ".err";
  std::set<std::string> reports;
  int status = -1;
  {
    ChildTestProcess child("ProcessExitChild.*", {{kChild, "1"}},
                           [&reports](const std::string& line) { reports.insert(line); }, errors);
    status = child.awaitExit(60s);
  }
  std::ifstream file(errors);
  std::stringstream stderrText;
  stderrText << file.rdbuf();
  std::filesystem::remove(errors);

  EXPECT_EQ(status, 0) << stderrText.str();
  EXPECT_EQ(stderrText.str().find("Sanitizer"), std::string::npos) << stderrText.str();
  ASSERT_TRUE(reports.count("exit begun")) << "the library's exit handler did not run first";
  const std::set<std::string> expected{"exit begun",
                                       "pool ran before exit",
                                       "single-thread executor ran before exit",
                                       "scheduled executor ran before exit",
                                       "global queue ran before exit"};
  EXPECT_EQ(reports, expected);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

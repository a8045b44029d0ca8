// Once the process has begun to exit, the library's executors start no further task, and its threads
// make no further call into the crypto library; a host's threads are never held. Each test re-runs its own program as a child with an
// exit handler registered before the library watches the exit, so that it runs after the library's
// handler, where the crypto library's own handler runs when something initialised it first. The child
// must end by itself, with status 0 and no sanitizer report.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/global_queue.h"
#include "hostkit/http_client.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/digest.h"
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
constexpr const char* kCryptoChild = "TV_PROCESS_EXIT_CRYPTO_CHILD";

// Runs `filter`'s child to its end, which must come by itself with status 0 and no sanitizer report;
// returns what the child reported.
std::set<std::string> runChild(const std::string& filter, const char* setting) {
  const std::string errorsFile = ::testing::TempDir() + "process-exit-" + std::to_string(::getpid()) + ".err";
  std::set<std::string> reports;
  {
    ChildTestProcess child(filter, {{setting, "1"}}, [&reports](const std::string& line) { reports.insert(line); },
                           errorsFile);
    const int status = child.awaitExit(60s);
    const std::string errors = child.errors();
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  }
  std::filesystem::remove(errorsFile);
  return reports;
}

// A loopback port where nothing listens.
int closedPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(probe);
    return 1;
  }
  ::close(probe);
  return ntohs(address.sin_port);
}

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
  const auto reports = runChild("ProcessExitChild.*", kChild);
  ASSERT_TRUE(reports.count("exit begun")) << "the library's exit handler did not run first";
  const std::set<std::string> expected{"exit begun",
                                       "pool ran before exit",
                                       "single-thread executor ran before exit",
                                       "scheduled executor ran before exit",
                                       "global queue ran before exit"};
  EXPECT_EQ(reports, expected);
}

// Library threads digesting without a pause while the process exits: their kernel ids, the digests made,
// and those of them that began once the crypto library had freed its state.
constexpr int kLibraryThreads = 4;
std::atomic<pid_t> libraryThreadIds[kLibraryThreads];
std::atomic<long> digests{0};
std::atomic<long> digestsOnFreedState{0};
std::atomic<bool> cryptoStateFreed{false};

// Whether each library thread has started and now sits blocked or has ended, as a thread stopped for
// good does; one that digests without a pause is running or ready to.
bool libraryThreadsStopped() {
  for (const auto& id : libraryThreadIds) {
    if (id == 0) return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // ended
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size() || line[nameEnd + 2] == 'R') return false;
  }
  return true;
}

// A host's own threads, which digest and load an https address in a loop until stopped, and an object
// of static storage, made before the library's first call, whose destructor stops and joins them as a
// host's exit would: it runs after the library's exit handler and the crypto library's.
struct HostThreads {
  std::atomic<bool> stop{false};
  std::atomic<long> digestsTried{0};
  std::atomic<long> loadsTried{0};
  // Digests and loads that began once exit had begun.
  std::atomic<long> digestsTriedOnceExiting{0};
  std::atomic<long> loadsTriedOnceExiting{0};
  std::atomic<long> refusedDigests{0};
  std::atomic<long> refusedLoads{0};
  std::vector<std::thread> threads;

  void start(const std::string& url) {
    threads.emplace_back([this] {
      const std::string bytes(4096, 'y');
      while (!stop) {
        const bool exiting = ProcessExit::hasBegun();
        try {
          Digest::sha256Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        } catch (const exception::RuntimeException& error) {
          if (std::string(error.what()).find(ProcessExit::kRefusedCallMessage) != std::string::npos) {
            ++refusedDigests;
          }
        }
        ++digestsTried;
        if (exiting) ++digestsTriedOnceExiting;
      }
    });
    threads.emplace_back([this, url] {
      const hostkit::HttpClient client(500ms);
      while (!stop) {
        const bool exiting = ProcessExit::hasBegun();
        try {
          client.send("GET", url, {}, {});
        } catch (const hostkit::HttpTransportError& error) {
          if (std::string(error.what()).find(ProcessExit::kRefusedCallMessage) != std::string::npos) ++refusedLoads;
        }
        ++loadsTried;
        if (exiting) ++loadsTriedOnceExiting;
      }
    });
  }
  ~HostThreads() {
    stop = true;
    for (auto& thread : threads) thread.join();
    ChildTestProcess::report("host threads joined");
    if (refusedDigests > 0) ChildTestProcess::report("host digests refused");
    if (refusedLoads > 0) ChildTestProcess::report("host https loads refused");
  }
};

TEST(CryptoExitChild, DigestsOnThreadsWhileTheProcessExits) {
  if (std::getenv(kCryptoChild) == nullptr) GTEST_SKIP() << "runs only as the child of ProcessExitTest";
  static HostThreads host;
  // Registered before anything of the library runs, so it runs after the library's exit handler.
  ASSERT_EQ(std::atexit([] {
              // What the crypto library's own exit handler does.
              OPENSSL_cleanup();
              cryptoStateFreed = true;
              // Until each host thread has made a call that began once exit had begun, and each library
              // thread has stopped or made a digest on the freed state. Only a broken build reaches the
              // bound.
              const auto deadline = std::chrono::steady_clock::now() + 20s;
              while (!(host.digestsTriedOnceExiting > 0 && host.loadsTriedOnceExiting > 0 &&
                       (digestsOnFreedState > 0 || libraryThreadsStopped())) &&
                     std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
              }
              ChildTestProcess::report(digestsOnFreedState == 0 ? "digests stopped" : "digests went on");
            }),
            0);
  for (int thread = 0; thread < kLibraryThreads; ++thread) {
    std::thread([thread] {
      ProcessExit::markLibraryThread();  // as the library's pooled threads are
      libraryThreadIds[thread] = ::gettid();
      const std::string bytes(4096, 'x');
      const auto view = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      for (;;) {
        const bool onFreedState = cryptoStateFreed;
        Digest::sha256Hex(view);
        if (onFreedState) ++digestsOnFreedState;
        ++digests;
      }
    }).detach();
  }
  // An https address where nothing answers: each load fails at once, until the process exits.
  host.start("https://127.0.0.1:" + std::to_string(closedPort()) + "/");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while ((digests < 100 || host.digestsTried < 100 || host.loadsTried < 3) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
}

// Library threads stop for good once exit has begun and make no crypto call on the state the crypto
// library frees; a host's threads are never held: their crypto calls are refused, as failures their
// code handles, so that the host's exit can join them.
TEST(ProcessExitTest, LibraryThreadsStopAndHostThreadsAreRefusedWhenTheCryptoLibraryFreesItsState) {
  const std::set<std::string> expected{"digests stopped", "host digests refused", "host https loads refused",
                                       "host threads joined"};
  EXPECT_EQ(runChild("CryptoExitChild.*", kCryptoChild), expected);
}

// A call another thread had open at a fork never ends in the child, where that thread does not exist:
// counted, it would hold the child's exit up.
TEST(ProcessExitTest, AForkedChildCountsOnlyItsOwnCryptoCalls) {
  std::promise<void> opened;
  std::promise<void> release;
  std::thread holder([&] {
    const ProcessExit::CryptoCall call;
    opened.set_value();
    release.get_future().wait();
  });
  opened.get_future().wait();
  ASSERT_EQ(ProcessExit::openCryptoCalls(), 1);
  int counts[2];
  ASSERT_EQ(::pipe(counts), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    int seen[2] = {ProcessExit::openCryptoCalls(), 0};
    {
      const ProcessExit::CryptoCall own;
      seen[1] = ProcessExit::openCryptoCalls();
    }
    ::_exit(::write(counts[1], seen, sizeof seen) == static_cast<ssize_t>(sizeof seen) ? 0 : 1);
  }
  ::close(counts[1]);
  int seen[2] = {-1, -1};
  const bool reported = ::read(counts[0], seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
  ::close(counts[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  release.set_value();
  holder.join();
  ASSERT_TRUE(reported);
  EXPECT_EQ(seen[0], 0) << "the parent's other thread's call";
  EXPECT_EQ(seen[1], 1) << "the child's own call";
  EXPECT_EQ(ProcessExit::openCryptoCalls(), 0);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util

// Once the process has begun to exit, the library's executors start no further task, and its threads
// make no further call into the crypto library; a host's threads are never held. Each test re-runs its
// own program as a child, most with an exit handler registered before the library watches the exit, so
// that it runs after the library's handler, where the crypto library's own handler runs when something
// initialised it first. The child must end by itself, with status 0 and no sanitizer report.
#include <curl/curl.h>
#include <dlfcn.h>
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
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hostkit/global_queue.h"
#include "hostkit/http_client.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/network/http_transport.h"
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
constexpr const char* kLateHostChild = "TV_PROCESS_EXIT_LATE_HOST_CHILD";
constexpr const char* kLeftTasksChild = "TV_PROCESS_EXIT_LEFT_TASKS_CHILD";
constexpr const char* kSetUpChild = "TV_PROCESS_EXIT_SET_UP_CHILD";

// Runs `filter`'s child, with `settings` in its environment, to its end, which must come by itself with
// status 0 and no sanitizer report (its leak check included, unless `leakChecks` turns it off); returns
// what the child reported.
std::set<std::string> runChild(const std::string& filter, const std::map<std::string, std::string>& settings,
                               ChildTestProcess::LeakChecks leakChecks = ChildTestProcess::LeakChecks::kAsInParent) {
  const std::string errorsFile = ::testing::TempDir() + "process-exit-" + std::to_string(::getpid()) + ".err";
  std::set<std::string> reports;
  {
    ChildTestProcess child(filter, settings, [&reports](const std::string& line) { reports.insert(line); },
                           errorsFile, leakChecks);
    const int status = child.awaitExit(60s);
    const std::string errors = child.errors();
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  }
  std::filesystem::remove(errorsFile);
  return reports;
}

// A socket bound to a free loopback port, listening with `backlog` when it is positive, and that port;
// the socket is -1 (and the port 1, where nothing listens) when it cannot be made.
std::pair<int, int> loopbackSocket(int backlog) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (backlog > 0 && ::listen(socket, backlog) != 0) ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socket);
    return {-1, 1};
  }
  return {socket, ntohs(address.sin_port)};
}

// A loopback port where nothing listens.
int closedPort() {
  const auto [socket, port] = loopbackSocket(0);
  if (socket >= 0) ::close(socket);
  return port;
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
  const auto reports = runChild("ProcessExitChild.*", {{kChild, "1"}});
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
          if (std::string(error.what()).find(ProcessExit::kExitingMessage) != std::string::npos) {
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
          if (std::string(error.what()).find(ProcessExit::kExitingMessage) != std::string::npos) ++refusedLoads;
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
// code handles, so that the host's exit can join them. (The child's leak check is off: the crypto
// library's cleanup forgets the per-thread state of the host threads that called it, alive then, and
// they end after it.)
TEST(ProcessExitTest, LibraryThreadsStopAndHostThreadsAreRefusedWhenTheCryptoLibraryFreesItsState) {
  const std::set<std::string> expected{"digests stopped", "host digests refused", "host https loads refused",
                                       "host threads joined"};
  EXPECT_EQ(runChild("CryptoExitChild.*", {{kCryptoChild, "1"}}, ChildTestProcess::LeakChecks::kOff), expected);
}

// A loopback port that takes connections and closes each at once, on a thread that runs until the
// process ends: a TLS handshake there starts, then fails at once.
int closingPort() {
  const auto [listener, port] = loopbackSocket(16);
  if (listener < 0) return port;
  std::thread([listener] {
    for (;;) {
      const int connection = ::accept(listener, nullptr, nullptr);
      if (connection >= 0) ::close(connection);
    }
  }).detach();
  return port;
}

// Loads an https address and makes a digest, and reports how each ended.
void makeCryptoCalls(const std::string& url) {
  try {
    hostkit::HttpClient(5s).send("GET", url, {}, {});
    ChildTestProcess::report("https load answered");
  } catch (const hostkit::HttpTransportError& error) {
    ChildTestProcess::report(std::string("https load: ") + error.what());
  }
  const std::string bytes(64, 'z');
  try {
    Digest::sha256Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ChildTestProcess::report("digest made");
  } catch (const exception::RuntimeException& error) {
    ChildTestProcess::report(std::string("digest: ") + error.what());
  }
}

// A host's object of static storage, made before the host sets the crypto library up itself, so that
// its destructor runs on the exiting thread after the crypto library's exit handler has freed its
// state, and makes its crypto calls there.
struct LateHostCalls {
  std::string url;

  ~LateHostCalls() { makeCryptoCalls(url); }
};

// The hosts of the child below, each of which makes its crypto calls once the crypto library has freed
// its state: in the destructor of a static object, after the crypto library's exit handler, when the
// host used the library before exit ("uses-then-exits") or not at all ("first-use-at-exit"); or in the
// test itself, after the host cleaned the crypto library up, when it used the library before
// ("uses-then-cleans-up") or not ("cleans-up-then-first-use").
TEST(LateHostChild, MakesCryptoCallsOnceTheCryptoLibraryFreedItsState) {
  const char* const setting = std::getenv(kLateHostChild);
  if (setting == nullptr) GTEST_SKIP() << "runs only as the child of ProcessExitTest";
  const std::string host = setting;
  const std::string url = "https://127.0.0.1:" + std::to_string(closingPort()) + "/";
  if (host == "uses-then-exits" || host == "first-use-at-exit") {
    // The order of the exit handlers of a host that sets the crypto library up itself after this
    // object was made: the crypto library's cleanup, then this object's destructor. (This program's
    // crypto library was set up as it loaded, so its own cleanup runs after every other: the child
    // registers one where the host's set-up would.) Where the host calls the library then, the
    // library's exit handler is registered after that cleanup was and runs before it; where it does
    // not, the library's exit handler is registered only by the destructor's calls, during the exit.
    static LateHostCalls late;
    ASSERT_EQ(std::atexit([] { OPENSSL_cleanup(); }), 0);
    late.url = url;
    // One https request, whose handshake starts and fails where the connection is closed.
    if (host == "uses-then-exits") {
      EXPECT_THROW(hostkit::HttpClient(5s).send("GET", url, {}, {}), hostkit::HttpTransportError);
    }
    return;
  }
  ASSERT_TRUE(host == "uses-then-cleans-up" || host == "cleans-up-then-first-use") << host;
  if (host == "uses-then-cleans-up") {
    EXPECT_THROW(hostkit::HttpClient(5s).send("GET", url, {}, {}), hostkit::HttpTransportError);
  }
  OPENSSL_cleanup();
  makeCryptoCalls(url);
}

// A crypto call that would start once the crypto library has freed its state is refused, not made on
// freed state, whatever the library knew of the exit before: with "The process is exiting" on the
// exiting thread after the crypto library's exit handler, even where those are the process's first
// calls of the library; with "The crypto library was cleaned up" after the host's own cleanup, even
// where the library had not been used before it.
TEST(ProcessExitTest, CryptoCallsAreRefusedOnceTheCryptoLibraryFreedItsState) {
  const struct {
    const char* host;
    const char* reason;
  } cases[] = {
      {"uses-then-exits", "The process is exiting"},
      {"first-use-at-exit", "The process is exiting"},
      {"uses-then-cleans-up", "The crypto library was cleaned up"},
      {"cleans-up-then-first-use", "The crypto library was cleaned up"},
  };
  for (const auto& [host, reason] : cases) {
    SCOPED_TRACE(host);
    const std::set<std::string> expected{std::string("digest: SHA-256 is not available: ") + reason,
                                         std::string("https load: ") + reason};
    EXPECT_EQ(runChild("LateHostChild.*", {{kLateHostChild, host}}), expected);
  }
}

// Executors whose queued tasks hold their owner, as a use-case run's executor is held by what its tasks
// capture: once nothing else refers to the owner, only the executor's state closes the cycle. Made
// only in the child.
struct SingleThreadOwner {
  SingleThreadExecutor executor;
};
struct ScheduledOwner {
  ThreadScheduledExecutor executor;
};

// Set when the scheduled executor's worker thread has ended, after it let go of what it ran with.
std::atomic<bool> scheduledWorkerEnded{false};
struct WorkerFarewell {
  ~WorkerFarewell() { scheduledWorkerEnded = true; }
};

// A task that runs until the process has begun to exit, so that the tasks queued behind it are left
// undone then; `started` is set once it runs.
std::function<void()> runUntilExit(const std::shared_ptr<std::promise<void>>& started) {
  return [started] {
    started->set_value();
    while (!ProcessExit::hasBegun()) std::this_thread::sleep_for(1ms);
  };
}

TEST(LeftTasksChild, LeavesTasksQueuedOnExecutorsThatNothingElseRefersTo) {
  if (std::getenv(kLeftTasksChild) == nullptr) GTEST_SKIP() << "runs only as the child of ProcessExitTest";
  // Registered before anything of the library runs, so it runs after the library's exit handler: it waits
  // until the executors' threads have let go of them, so that the process's leak check, which comes
  // after, finds what the tasks hold referenced from nowhere else.
  ASSERT_EQ(std::atexit([] {
              const auto deadline = std::chrono::steady_clock::now() + 20s;
              while ((ThreadPool::idleThreads() == 0 || !scheduledWorkerEnded) &&
                     std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
              }
              if (ThreadPool::idleThreads() > 0) ChildTestProcess::report("single-thread executor let go");
              if (scheduledWorkerEnded) ChildTestProcess::report("scheduled executor let go");
            }),
            0);
  const std::vector<char> payload(256, 'p');
  {
    auto owner = std::make_shared<SingleThreadOwner>();
    const auto started = std::make_shared<std::promise<void>>();
    owner->executor.execute(runUntilExit(started));
    started->get_future().wait();
    for (int task = 0; task < 3; ++task) owner->executor.execute([owner, payload] { (void)owner; });
  }
  {
    auto owner = std::make_shared<ScheduledOwner>();
    const auto started = std::make_shared<std::promise<void>>();
    owner->executor.schedule(
        [run = runUntilExit(started)] {
          thread_local WorkerFarewell farewell;
          (void)farewell;
          run();
        },
        0ms);
    started->get_future().wait();
    for (int task = 0; task < 3; ++task) owner->executor.schedule([owner, payload] { (void)owner; }, 0ms);
  }
}

// What the executors leave undone at exit stays referenced, so that a host's leak check at exit reports
// none of it, even where what the tasks hold refers back to their executor.
TEST(ProcessExitTest, TasksLeftQueuedAtExitAreNoLeak) {
  const std::set<std::string> expected{"single-thread executor let go", "scheduled executor let go"};
  EXPECT_EQ(runChild("LeftTasksChild.*", {{kLeftTasksChild, "1"}}), expected);
}

// Set while libcurl's process-wide set-up runs in the child below (see curl_global_init at the end of
// this file), and once its host thread's request got its answer.
std::atomic<bool> curlSetUpRunning{false};
std::atomic<bool> requestAnswered{false};
std::atomic<bool> hostThreadLetGo{false};

// The host thread of the child below, joined by the destructor of an object of static storage made
// before anything else of the child, so after every exit handler the child registers.
struct JoinedAtExit {
  std::thread thread;
  ~JoinedAtExit() {
    if (thread.joinable()) thread.join();
  }
};

// One request to `base` ("<scheme>://127.0.0.1:<port>") through `client` ("hostkit": hostkit's HTTP
// client; "sdk": the library's API transport), reporting how it ended, `base` written "URL".
void requestOnce(const std::string& client, const std::string& base) {
  try {
    if (client == "hostkit") {
      hostkit::HttpClient(5s).send("GET", base + "/", {}, {});
    } else {
      const auto transport = network::HttpTransport::Builder(base.substr(base.find("://") + 3))
                                 .setIsSecure(base.starts_with("https:"))
                                 .build();
      transport->open();
      const uint8_t request[] = {'x'};
      transport->write(request, sizeof request);
      transport->flush();
    }
    ChildTestProcess::report("request answered");
  } catch (const std::exception& error) {
    std::string text = error.what();
    if (const auto at = text.find(base); at != std::string::npos) text.replace(at, base.size(), "URL");
    ChildTestProcess::report("request: " + text);
  }
  requestAnswered = true;
}

// Lets the host thread go, then returns once it runs libcurl's set-up or got its answer.
void letTheHostThreadGo() {
  hostThreadLetGo = true;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!curlSetUpRunning && !requestAnswered && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100us);
  }
}

// A host that set the crypto library up itself returns from main while its thread makes the process's
// first request, over `scheme` through `client` (see requestOnce); an exit handler of the host lets the
// thread go (`release`): "before-library-handler", one registered after the library's first use, before
// exit, which therefore runs before the library's exit handler; "after-library-handler", one registered
// before it, which runs after it; "first-use-in-exit", one that runs before the library was ever used,
// so that the thread's request is the library's first use. libcurl's set-up reports when the crypto
// library's cleanup begins while it runs.
TEST(SetUpExitChild, MakesTheProcesssFirstRequestAsItExits) {
  const char* const setting = std::getenv(kSetUpChild);
  if (setting == nullptr) GTEST_SKIP() << "runs only as the child of ProcessExitTest";
  std::istringstream words(setting);
  std::string client, scheme, release;
  words >> client >> scheme >> release;
  ASSERT_TRUE(release == "before-library-handler" || release == "after-library-handler" ||
              release == "first-use-in-exit")
      << release;
  const std::string base = scheme + "://127.0.0.1:" + std::to_string(closingPort());
  static JoinedAtExit host;
  // Where the host's set-up of the crypto library would register its cleanup (see LateHostChild).
  ASSERT_EQ(std::atexit([] {
              if (curlSetUpRunning) ChildTestProcess::report("crypto cleanup began during libcurl's set-up");
              OPENSSL_cleanup();
            }),
            0);
  if (release == "after-library-handler") {
    ASSERT_EQ(std::atexit(letTheHostThreadGo), 0);
  }
  if (release != "first-use-in-exit") {
    const std::string bytes(64, 'u');
    Digest::sha256Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  if (release != "after-library-handler") {
    ASSERT_EQ(std::atexit(letTheHostThreadGo), 0);
  }
  host.thread = std::thread([client, base] {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!hostThreadLetGo && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100us);
    requestOnce(client, base);
  });
}

// The process's first request sets libcurl up, which sets the crypto library up with libcurl's own
// options: that set-up is a crypto call like any other, which the library's exit handler waits for
// (whether it was registered before the exit or by this very request), or which is refused once the
// process exits, so the crypto library's cleanup never runs beside it. A host thread gets its answer,
// with the message any other refusal gives. (The child's leak check is off: the crypto library's
// cleanup forgets the per-thread state of the host thread, alive then, that set it up.)
TEST(ProcessExitTest, LibcurlsSetUpNeverRunsBesideTheCryptoLibrarysCleanup) {
  const struct {
    const char* host;
    const char* answer;
  } cases[] = {
      {"hostkit https before-library-handler", "request: libcurl could not start the request: The process is exiting"},
      {"sdk https before-library-handler",
       "request: libcurl could not start the request to URL: The process is exiting"},
      {"hostkit https first-use-in-exit", "request: libcurl could not start the request: The process is exiting"},
      {"hostkit http after-library-handler", "request: The process is exiting"},
  };
  for (const auto& [host, answer] : cases) {
    SCOPED_TRACE(host);
    EXPECT_EQ(runChild("SetUpExitChild.*", {{kSetUpChild, host}}, ChildTestProcess::LeakChecks::kOff),
              std::set<std::string>{answer});
  }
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

// libcurl's process-wide set-up as the libraries find it, this program exporting it: in the child of
// LibcurlsSetUpNeverRunsBesideTheCryptoLibrarysCleanup it is held open until the library's exit handler
// has run, then long enough for an exit that does not wait for it to reach the crypto library's
// cleanup, as a host thread slowed down there would be; elsewhere it is libcurl's own.
extern "C" CURLcode curl_global_init(long flags) {
  using SetUp = CURLcode (*)(long);
  static const auto libcurls = reinterpret_cast<SetUp>(::dlsym(RTLD_NEXT, "curl_global_init"));
  if (std::getenv(tellovant::sdk::internal::core::util::kSetUpChild) == nullptr) return libcurls(flags);
  using tellovant::sdk::internal::core::util::curlSetUpRunning;
  curlSetUpRunning = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!tellovant::sdk::internal::core::util::ProcessExit::hasBegun() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const CURLcode result = libcurls(flags);
  curlSetUpRunning = false;
  return result;
}

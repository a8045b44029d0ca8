// Events survive a killed app. The test re-runs its own program as a child that tracks numbered events
// against an emulator of this process, over the real HTTP path, with the platform's storage, while it sends
// a batch every few milliseconds; the child is killed with SIGKILL at a random moment, several times,
// and a last child starts, sends what is left and exits. The child reports each event it tracked and,
// after each write of the queue to storage, the highest event number the write held: every event up
// to the last number reported before a kill was stored or sent, so it must reach the server, and each
// under one unique id only (a resend keeps its id, so the server can tell it from a new event).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "hostkit/credential_store.h"
#include "hostkit/user_defaults.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"
#include "sdk/internal/analytics/analytics_dispatcher_impl.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/analytics_queue_component_impl.h"
#include "sdk/internal/analytics/analytics_queue_json.h"
#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/util/thread_scheduled_executor.h"
#include "sdk/internal/functional/reactive/sync_scheduler.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/local_emulator_client.h"

extern char** environ;

namespace tellovant::integration {
namespace {

namespace analytics = sdk::internal::analytics;
namespace core = sdk::internal::core;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the child learns from its environment.
constexpr const char* kChildMode = "TV_KILL_CHILD_MODE";  // "track" or "flush"
constexpr const char* kChildPort = "TV_KILL_CHILD_PORT";
constexpr const char* kChildStore = "TV_KILL_CHILD_STORE";  // the folder of the child's storage
constexpr const char* kChildUser = "TV_KILL_CHILD_USER";
constexpr const char* kChildPassword = "TV_KILL_CHILD_PASSWORD";
constexpr const char* kChildFirstSeq = "TV_KILL_CHILD_FIRST_SEQ";
// The child reports to this descriptor, one line each: "tracked <seq>" once an event is tracked, and
// "stored <seq>" once a write of the queue, whose highest event number is <seq>, is in storage.
constexpr int kReportFd = 3;

// The child's queue writes soon and often, so that a run of a fraction of a second holds many writes.
constexpr analytics::AnalyticsQueueComponentImpl::Delays kChildDelays{10ms, 40ms};
constexpr int64_t kChildDispatchMillis = 15;
// Longer than the queue's write delay, so a batch is still on its way when the queue is written.
constexpr auto kChildLatency = 30ms;

// Writes one report line; false when the parent no longer reads them.
bool report(const char* kind, int64_t seq) {
  const std::string line = std::string(kind) + " " + std::to_string(seq) + "\n";
  return write(kReportFd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// The platform's storage (user defaults in a property-list file, replaced atomically at each write) in
// `folder`.
std::shared_ptr<core::LocalStorage> storageIn(const std::filesystem::path& folder) {
  return std::make_shared<ios::TellovantLocalStorageComponent>(
      std::make_shared<hostkit::UserDefaults>(folder / "defaults.plist"),
      std::make_shared<hostkit::CredentialStore>(folder / "credentials"));
}

// The child's storage: once a write of the analytics queue has returned, and so is in the file, it
// reports the highest event number the write holds.
class ReportingStorage final : public core::LocalStorage {
 public:
  explicit ReportingStorage(std::shared_ptr<core::LocalStorage> inner) : inner_(std::move(inner)) {}

  void putString(std::string_view key, std::string_view value) override {
    inner_->putString(key, value);
    if (key != core::LocalStorageKey::ANALYTICS_QUEUE) return;
    int64_t highest = -1;
    for (const auto& event : analytics::AnalyticsQueueJson::read(value, std::getenv(kChildUser)).events) {
      highest = std::max<int64_t>(highest, std::stoll(event->getProperties()->at("seq").value()));
    }
    if (highest >= 0) report("stored", highest);
  }
  bool contains(std::string_view key) override { return inner_->contains(key); }
  std::optional<std::string> getString(std::string_view key) override { return inner_->getString(key); }
  int64_t getLong(std::string_view key) override { return inner_->getLong(key); }
  void putLong(std::string_view key, int64_t value) override { inner_->putLong(key, value); }
  int32_t getInteger(std::string_view key) override { return inner_->getInteger(key); }
  void putInteger(std::string_view key, int32_t value) override { inner_->putInteger(key, value); }
  void remove(std::string_view key) override { inner_->remove(key); }
  void reset() override { inner_->reset(); }

 private:
  const std::shared_ptr<core::LocalStorage> inner_;
};

// A slow network: every call waits a while before it reaches the server.
class SlowClientFactory final : public core::network::OlvexClientFactory {
 public:
  explicit SlowClientFactory(std::shared_ptr<core::network::OlvexClientFactory> inner) : inner_(std::move(inner)) {}
  std::shared_ptr<sdk::internal::generated::thrifty::OlvexSync> create() override {
    std::this_thread::sleep_for(kChildLatency);
    return inner_->create();
  }

 private:
  const std::shared_ptr<core::network::OlvexClientFactory> inner_;
};

class AlwaysOnline final : public core::network::InternetConnectivity {
 public:
  bool isInternetAvailable() override { return true; }
};

// The SDK as an app runs it for analytics: the shared table over platform fakes, storage in a file,
// the real HTTP path to the emulator, and dispatching on.
struct ChildSdk {
  ChildSdk() {
    storage = std::make_shared<ReportingStorage>(storageIn(std::getenv(kChildStore)));
    storage->putString(core::LocalStorageKey::USER_ID, std::getenv(kChildUser));
    const std::string host = "127.0.0.1:" + std::string(std::getenv(kChildPort)) + "/sdk";
    auto factory = std::make_shared<SlowClientFactory>(
        demo::localClientFactory(host, std::make_shared<test_support::FakeLocalStorage>(), properties));
    holder->setProvider(core::communication::CoreSessionRepoHolder::RepoProvider::of([repo = session] { return repo; }));
    auto layer = std::make_shared<core::communication::ThriftyCommunicationLayer>(factory, holder);
    auto request = std::make_shared<sdk::usermanagement::AuthRequest>();
    request->setAppId(std::string(emulator::EmulatorServer::kDefaultAppId));
    request->setUserId(std::string(std::getenv(kChildUser)));
    request->setPassword(std::string(std::getenv(kChildPassword)));
    request->setSuperProperties(properties);
    session->setSessionId(demo::await(layer->authenticateSdk(request))->getSessionId());

    queue = std::make_shared<analytics::AnalyticsQueueComponentImpl>(
        storage, std::make_shared<core::util::ThreadScheduledExecutor>(), kChildDelays);
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SuperProperties>(properties);
    resolver->injectComponentInstance<core::network::InternetConnectivity>(online);
    resolver->injectComponentInstance<core::SessionStateChecker>(
        std::make_shared<test_support::FakeSessionStateChecker>(false));
    resolver->injectComponentInstance<core::communication::CoreSessionRepoHolder>(holder);
    resolver->injectComponentInstance<core::communication::CommunicationLayer>(layer);
    resolver->injectComponentInstance<sdk::internal::functional::reactive::Scheduler>(
        sdk::internal::functional::reactive::SyncScheduler::INSTANCE());
    resolver->injectComponentInstance<analytics::AnalyticsQueueComponent>(queue);
    core::component::SharedComponentHelper::registerSharedComponentProviders(*resolver);
  }

  std::shared_ptr<core::LocalStorage> storage;
  std::shared_ptr<test_support::FakeSuperProperties> properties = std::make_shared<test_support::FakeSuperProperties>();
  std::shared_ptr<AlwaysOnline> online = std::make_shared<AlwaysOnline>();
  std::shared_ptr<core::repository::CoreSessionRepo> session = std::make_shared<core::repository::CoreSessionRepo>();
  std::shared_ptr<core::communication::CoreSessionRepoHolder> holder =
      std::make_shared<core::communication::CoreSessionRepoHolder>();
  std::shared_ptr<analytics::AnalyticsQueueComponentImpl> queue;
  std::shared_ptr<core::component::ComponentResolver> resolver = std::make_shared<core::component::ComponentResolver>();
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<core::component::Injector>(resolver)};
};

// The child's side. In "track" mode it tracks numbered events until it is killed, dispatching all the
// while; in "flush" mode it sends what the stored queue holds, writes the queue and ends.
TEST(AnalyticsKillChild, TracksOrFlushesAsTheKillTestAsks) {
  const char* mode = std::getenv(kChildMode);
  if (mode == nullptr) GTEST_SKIP() << "runs only as the child of AnalyticsKillTest";
  ChildSdk sdk;
  if (std::string(mode) == "flush") {
    demo::await(core::component::InjectorClass::create<analytics::SendQueuedAnalyticsEventsUseCase>()->observe());
    sdk.queue->flush();
    return;
  }
  analytics::AnalyticsDispatcherImpl dispatcher(sdk.online);
  dispatcher.setUpDispatchPeriod(kChildDispatchMillis);
  dispatcher.startDispatching();
  auto tracker = sdk.resolver->getComponent<analytics::AnalyticsEventTracker>();
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (int64_t seq = std::atoll(std::getenv(kChildFirstSeq));; ++seq) {
    tracker->trackAnalyticsEvent(std::string("kill_test"),
                                 std::make_shared<analytics::AnalyticsEvent::Properties>(
                                     analytics::AnalyticsEvent::Properties{{"seq", std::to_string(seq)}}));
    if (!report("tracked", seq)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
  }
}

// A running child with the reports it wrote.
class Child {
 public:
  Child(const std::map<std::string, std::string>& settings) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    for (const auto& [key, value] : settings) environment.push_back(key + "=" + value);
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=AnalyticsKillChild.*";
    char* argv[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      throw std::runtime_error("posix_spawn failed");
    }
    reader_ = std::thread([this, fd = fds[0]] { read(fd); });
  }
  ~Child() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    finish();
  }

  // Waits until a write that holds event `seq` or a later one is stored; false when none was within
  // `timeout`.
  bool awaitStored(int64_t seq, std::chrono::milliseconds timeout) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, timeout, [&] { return stored_ >= seq || ended_; }) && stored_ >= seq;
  }
  void kill9() {
    kill(pid_, SIGKILL);
    finish();
  }
  // Waits for the child to end by itself; its exit status, or -1 when it did not end within `timeout`.
  int awaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        finish();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  // The events tracked; complete once the child has ended.
  std::set<int64_t> tracked() {
    std::lock_guard guard(lock_);
    return tracked_;
  }
  // The highest event number of the stored writes; complete once the child has ended.
  int64_t stored() {
    std::lock_guard guard(lock_);
    return stored_;
  }

 private:
  void read(int fd) {
    std::string pending;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
      pending.append(buffer, static_cast<size_t>(got));
      size_t end = 0;
      std::lock_guard guard(lock_);
      while ((end = pending.find('\n')) != std::string::npos) {
        std::istringstream line(pending.substr(0, end));
        std::string kind;
        int64_t seq = 0;
        line >> kind >> seq;
        if (kind == "tracked") tracked_.insert(seq);
        if (kind == "stored") stored_ = std::max(stored_, seq);
        pending.erase(0, end + 1);
      }
      changed_.notify_all();
    }
    close(fd);
    std::lock_guard guard(lock_);
    ended_ = true;
    changed_.notify_all();
  }
  void finish() {
    if (pid_ > 0) {
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    if (reader_.joinable()) reader_.join();
  }

  pid_t pid_ = 0;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::set<int64_t> tracked_;
  int64_t stored_ = -1;
  bool ended_ = false;
};

TEST(AnalyticsKillTest, EveryStoredEventReachesTheServerOnceAfterRandomKills) {
  emulator::EmulatorServer server;
  server.start();
  const auto user = server.state().createUser(emulator::EmulatorServer::kDefaultAppId);
  const auto directory = std::filesystem::temp_directory_path() / ("tv-kill-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::map<std::string, std::string> settings{{kChildPort, std::to_string(server.port())},
                                              {kChildStore, directory.string()},
                                              {kChildUser, user.userId},
                                              {kChildPassword, user.password}};

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::set<int64_t> tracked;
  std::set<int64_t> required;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    settings[kChildMode] = "track";
    const int64_t firstSeq = round * 1000000;
    settings[kChildFirstSeq] = std::to_string(firstSeq);
    // Every other run the server refuses every batch, so events pile up and are always on their way
    // again; in the others it takes each batch and answers a little late, so kills also fall between
    // the server taking a batch and the child learning of it.
    server.faults().clear();
    server.faults().arm((round % 2 == 0 ? emulator::Fault::httpStatus(503) : emulator::Fault::delay(3ms))
                            .forFunction("trackAnalyticsEvents")
                            .times(emulator::Fault::kUnlimited));
    Child child(settings);
    ASSERT_TRUE(child.awaitStored(firstSeq, 20s)) << "the child stored none of its events";
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 150));
    child.kill9();
    const int64_t stored = child.stored();
    for (const int64_t seq : child.tracked()) {
      tracked.insert(seq);
      if (seq <= stored) required.insert(seq);
    }
  }
  server.faults().clear();
  settings[kChildMode] = "flush";
  Child flusher(settings);
  ASSERT_EQ(flusher.awaitExit(30s), 0) << "the flushing child failed";

  std::map<int64_t, std::set<std::string>> idsBySeq;
  for (const auto& received : server.analytics().eventsOf(emulator::EmulatorServer::kDefaultAppId, user.userId)) {
    idsBySeq[std::stoll(received.event.customProperties.at("seq"))].insert(received.event.id);
  }
  for (const int64_t seq : required) EXPECT_EQ(idsBySeq.count(seq), 1u) << "event " << seq << " was lost";
  for (const auto& [seq, ids] : idsBySeq) {
    EXPECT_EQ(ids.size(), 1u) << "event " << seq << " reached the server under " << ids.size() << " ids";
    // Only events the children tracked, the last one of a child perhaps killed before reporting it.
    EXPECT_TRUE(tracked.count(seq) != 0 || tracked.count(seq - 1) != 0) << "event " << seq << " was never tracked";
  }
  const auto stored =
      nlohmann::json::parse(storageIn(directory)->getString(core::LocalStorageKey::ANALYTICS_QUEUE).value());
  EXPECT_TRUE(stored.at("queue").empty()) << "the last child sent everything";
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace tellovant::integration

// Events survive a killed app. The test re-runs its own program as a child that tracks numbered events
// against an emulator of this process, over the real HTTP path, with the platform's storage, while it sends
// a batch every few milliseconds; the child is killed with SIGKILL several times, each time as a write of
// its queue to storage has begun after a random while, and a last child starts, sends what is left and
// exits. The child reports each event it tracked, the start of each write of the queue and, once the
// write is in storage, the highest event number it held: every event up to the last number reported
// stored before a kill must reach the server, each under one unique id only (a resend keeps its id, so
// the server can tell it from a new event), and at least one kill must have fallen inside a write.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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
#include "tests/support/child_test_process.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/local_emulator_client.h"

namespace tellovant::integration {
namespace {

namespace analytics = sdk::internal::analytics;
namespace core = sdk::internal::core;
using namespace std::chrono_literals;

// What the child learns from its environment.
constexpr const char* kChildMode = "TV_KILL_CHILD_MODE";  // "track" or "flush"
constexpr const char* kChildPort = "TV_KILL_CHILD_PORT";
constexpr const char* kChildStore = "TV_KILL_CHILD_STORE";  // the folder of the child's storage
constexpr const char* kChildUser = "TV_KILL_CHILD_USER";
constexpr const char* kChildPassword = "TV_KILL_CHILD_PASSWORD";
constexpr const char* kChildFirstSeq = "TV_KILL_CHILD_FIRST_SEQ";
// The child reports one line each: "tracked <seq>" once an event is tracked, "writing" as a write of
// the queue begins and "stored <seq>" once that write, whose highest event number is <seq>, is in
// storage.
using test_support::ChildTestProcess;

// The child's queue writes soon and often, so that a run of a fraction of a second holds many writes.
constexpr analytics::AnalyticsQueueComponentImpl::Delays kChildDelays{10ms, 40ms};
constexpr int64_t kChildDispatchMillis = 15;
// Longer than the queue's write delay, so a batch is still on its way when the queue is written.
constexpr auto kChildLatency = 30ms;

// Writes one report line; false when the parent no longer reads them.
bool report(const char* kind, int64_t seq) {
  return ChildTestProcess::report(std::string(kind) + " " + std::to_string(seq));
}

// The platform's storage (user defaults in a property-list file, replaced atomically at each write) in
// `folder`.
std::shared_ptr<core::LocalStorage> storageIn(const std::filesystem::path& folder) {
  return std::make_shared<ios::TellovantLocalStorageComponent>(
      std::make_shared<hostkit::UserDefaults>(folder / "defaults.plist"),
      std::make_shared<hostkit::CredentialStore>(folder / "credentials"));
}

// The child's storage: reports the start of each write of the analytics queue and, once the write has
// returned, and so is in the file, the highest event number it holds.
class ReportingStorage final : public core::LocalStorage {
 public:
  explicit ReportingStorage(std::shared_ptr<core::LocalStorage> inner) : inner_(std::move(inner)) {}

  void putString(std::string_view key, std::string_view value) override {
    const bool queue = key == core::LocalStorageKey::ANALYTICS_QUEUE;
    if (queue) ChildTestProcess::report("writing");
    inner_->putString(key, value);
    if (!queue) return;
    int64_t highest = -1;
    for (const auto& event : analytics::AnalyticsQueueJson::read(value, std::getenv(kChildUser)).events) {
      highest = std::max<int64_t>(highest, std::stoll(event->getProperties()->at("seq").value()));
    }
    report("stored", highest);  // -1 for a queue without events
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

// A running child and what its reports tell.
class Child {
 public:
  explicit Child(const std::map<std::string, std::string>& settings)
      : process_("AnalyticsKillChild.*", settings, [this](const std::string& line) { take(line); }) {}

  // Waits until a write that holds event `seq` or a later one is stored; false when none was within
  // `timeout`.
  bool awaitStored(int64_t seq, std::chrono::milliseconds timeout) {
    return process_.await([&] { return stored_ >= seq; }, timeout);
  }
  // Waits until a write of the queue begins, one that began after this call; false when none did within
  // `timeout`.
  bool awaitWriteStart(std::chrono::milliseconds timeout) {
    int64_t seen = -1;
    return process_.await(
        [&] {
          if (seen < 0) seen = writesBegun_;
          return writesBegun_ > seen;
        },
        timeout);
  }
  void kill9() { process_.kill9(); }
  int awaitExit(std::chrono::milliseconds timeout) { return process_.awaitExit(timeout); }

  // What the reports told; complete once the child has ended.
  // The events tracked.
  const std::set<int64_t>& tracked() const { return tracked_; }
  // The highest event number of the stored writes.
  int64_t stored() const { return stored_; }
  // Whether the last report was the start of a write: the child ended inside it.
  bool endedInsideAWrite() const { return insideAWrite_; }

 private:
  void take(const std::string& report) {
    std::istringstream line(report);
    std::string kind;
    int64_t seq = 0;
    line >> kind >> seq;
    if (kind == "tracked") tracked_.insert(seq);
    if (kind == "stored") stored_ = std::max(stored_, seq);
    if (kind == "writing") ++writesBegun_;
    if (kind == "writing" || kind == "stored") insideAWrite_ = kind == "writing";
  }

  // Written by the reader thread under the process's lock.
  std::set<int64_t> tracked_;
  int64_t stored_ = -1;
  int64_t writesBegun_ = 0;
  bool insideAWrite_ = false;
  ChildTestProcess process_;  // last: its reader stops before the state above goes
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
  int killsInsideAWrite = 0;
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
    // The kill comes as the next write begins: inside it, or just after it when the write is quicker.
    ASSERT_TRUE(child.awaitWriteStart(20s)) << "the child began no further write";
    child.kill9();
    if (child.endedInsideAWrite()) ++killsInsideAWrite;
    const int64_t stored = child.stored();
    for (const int64_t seq : child.tracked()) {
      tracked.insert(seq);
      if (seq <= stored) required.insert(seq);
    }
  }
  EXPECT_GE(killsInsideAWrite, 1) << "no kill fell inside a write of the queue";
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

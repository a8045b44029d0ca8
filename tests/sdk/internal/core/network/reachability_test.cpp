#include "sdk/internal/core/network/reachability.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "sdk/internal/functional/reactive/thread_pool.h"
#include "tests/support/stepping_sleeper.h"

namespace reachability_test {

using tellovant::sdk::internal::core::network::InternetConnectivity;
using tellovant::sdk::internal::core::network::Reachability;
using tellovant::sdk::internal::core::util::Sleeper;
using tellovant::sdk::internal::functional::reactive::ThreadPool;
using Listener = Reachability::OnInternetIsConnectedChangedListener;
using tellovant::test_support::SteppingSleeper;
using namespace std::chrono_literals;

// Bounds every wait for the poller, so a broken poller fails the test instead of hanging it.
constexpr auto kPatience = 10s;

class SwitchableConnectivity final : public InternetConnectivity {
 public:
  bool isInternetAvailable() override { return online; }
  std::atomic<bool> online{false};
};

class RecordingListener : public Listener {
 public:
  void onInternetIsConnectedChanged(bool connected) override {
    std::lock_guard guard(lock_);
    reports_.push_back(connected);
    changed_.notify_all();
  }
  std::vector<bool> reports() {
    std::lock_guard guard(lock_);
    return reports_;
  }
  bool awaitReports(size_t count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, kPatience, [&] { return reports_.size() >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<bool> reports_;
};

class ReachabilityTest : public ::testing::Test {
 protected:
  ~ReachabilityTest() override {
    reachability_->stopNotifying();
    sleeper_->open();
    reachability_.reset();  // joins the poller
  }

  // Lets the poller run until it has begun `count` waits in total.
  void runUntilWait(size_t count) {
    ASSERT_TRUE(sleeper_->awaitWaits(1));
    while (sleeper_->durations().size() < count) {
      const size_t begun = sleeper_->durations().size();
      sleeper_->step();
      ASSERT_TRUE(sleeper_->awaitWaits(begun + 1));
    }
  }

  std::shared_ptr<SwitchableConnectivity> connectivity_ = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<SteppingSleeper> sleeper_ = std::make_shared<SteppingSleeper>();
  std::unique_ptr<Reachability> reachability_ = std::make_unique<Reachability>(connectivity_, sleeper_);
  std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
};

TEST_F(ReachabilityTest, StartedOnlineReportsAtTheFirstPollAndThenOnlyChanges) {
  connectivity_->online = true;
  reachability_->addOnIsConnectedChangedListener(listener_);
  reachability_->startNotifying();
  runUntilWait(1);
  EXPECT_EQ(listener_->reports(), std::vector<bool>{true});
  EXPECT_TRUE(reachability_->isConnected());

  runUntilWait(4);  // three more polls, still online
  EXPECT_EQ(listener_->reports(), std::vector<bool>{true});

  connectivity_->online = false;
  runUntilWait(5);
  EXPECT_EQ(listener_->reports(), (std::vector<bool>{true, false}));
  for (const auto duration : sleeper_->durations()) EXPECT_EQ(duration, 1000ms);
}

TEST_F(ReachabilityTest, StartedOfflineReportsNothingUntilTheDeviceComesOnline) {
  reachability_->addOnIsConnectedChangedListener(listener_);
  reachability_->startNotifying();
  runUntilWait(3);
  EXPECT_TRUE(listener_->reports().empty());
  connectivity_->online = true;
  runUntilWait(4);
  EXPECT_EQ(listener_->reports(), std::vector<bool>{true});
}

TEST_F(ReachabilityTest, ARestartReportsAnExistingConnectionAgain) {
  connectivity_->online = true;
  reachability_->addOnIsConnectedChangedListener(listener_);
  reachability_->startNotifying();
  runUntilWait(1);
  reachability_->stopNotifying();
  EXPECT_TRUE(reachability_->isConnected());  // kept while stopped
  reachability_->startNotifying();
  ASSERT_TRUE(listener_->awaitReports(2));
  EXPECT_EQ(listener_->reports(), (std::vector<bool>{true, true}));
}

TEST_F(ReachabilityTest, ListenersNobodyHoldsAreDroppedAndEachAddedEntryIsCalled) {
  auto gone = std::make_shared<RecordingListener>();
  std::weak_ptr<RecordingListener> watch = gone;
  reachability_->addOnIsConnectedChangedListener(gone);
  reachability_->addOnIsConnectedChangedListener(listener_);
  reachability_->addOnIsConnectedChangedListener(listener_);
  gone.reset();
  EXPECT_TRUE(watch.expired());  // the poller keeps no listener alive
  connectivity_->online = true;
  reachability_->startNotifying();
  runUntilWait(1);
  EXPECT_EQ(listener_->reports(), (std::vector<bool>{true, true}));

  reachability_->removeOnIsConnectedChangedListener(listener_);
  connectivity_->online = false;
  runUntilWait(2);
  EXPECT_EQ(listener_->reports(), (std::vector<bool>{true, true}));
}

// Stops the poller and removes itself on its first report, as the SDK initialiser does.
class StoppingListener : public RecordingListener, public std::enable_shared_from_this<StoppingListener> {
 public:
  explicit StoppingListener(Reachability& reachability) : reachability_(reachability) {}
  void onInternetIsConnectedChanged(bool connected) override {
    RecordingListener::onInternetIsConnectedChanged(connected);
    reachability_.stopNotifying();
    reachability_.removeOnIsConnectedChangedListener(shared_from_this());
  }

 private:
  Reachability& reachability_;
};

TEST_F(ReachabilityTest, AListenerMayStopThePollerAndRemoveItselfDuringItsCall) {
  auto stopping = std::make_shared<StoppingListener>(*reachability_);
  reachability_->addOnIsConnectedChangedListener(stopping);
  reachability_->addOnIsConnectedChangedListener(listener_);
  connectivity_->online = true;
  reachability_->startNotifying();
  ASSERT_TRUE(listener_->awaitReports(1));
  // The poller stops without waiting again; the other listener of the same report still hears it.
  reachability_.reset();
  EXPECT_EQ(stopping->reports(), std::vector<bool>{true});
  EXPECT_EQ(listener_->reports(), std::vector<bool>{true});
  EXPECT_TRUE(sleeper_->durations().empty());
  reachability_ = std::make_unique<Reachability>(connectivity_, sleeper_);  // for the fixture's clean-up
}

// The kernel ids of the threads of this process now.
std::set<pid_t> liveThreads() {
  std::set<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  }
  return ids;
}

// Records the kernel id of the thread it is called on, then ends the round as the SDK initialiser does,
// and tells when its whole call, the stop and the removal included, has returned.
class ThreadRecordingStoppingListener final : public StoppingListener {
 public:
  using StoppingListener::StoppingListener;
  void onInternetIsConnectedChanged(bool connected) override {
    calledOn = static_cast<pid_t>(syscall(SYS_gettid));
    StoppingListener::onInternetIsConnectedChanged(connected);
    returned = true;
  }
  std::atomic<pid_t> calledOn{0};
  std::atomic<bool> returned{false};
};

// Whether `condition` holds within the patience.
template <class Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(ReachabilityTest, EachRoundRunsOnAThreadThatAlreadyExists) {
  // Threads that earlier tests left idle in the pool are kept busy until the end, so the only idle thread
  // a round can find is the one the round before gave back.
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  struct ReleaseAtEnd {
    std::promise<void>& release;
    ~ReleaseAtEnd() { release.set_value(); }
  } releaseAtEnd{release};
  const auto held = std::make_shared<std::atomic<size_t>>(0);
  for (size_t holding = 0, idle; (idle = ThreadPool::idleThreads()) > 0;) {
    for (size_t thread = 0; thread < idle; ++thread) {
      ThreadPool::execute([held, released] {
        ++*held;
        released.wait();
      });
    }
    holding += idle;
    ASSERT_TRUE(eventually([&] { return *held == holding; }));
  }

  connectivity_->online = true;
  for (int round = 0; round < 5; ++round) {
    const auto before = liveThreads();
    auto listener = std::make_shared<ThreadRecordingStoppingListener>(*reachability_);
    reachability_->addOnIsConnectedChangedListener(listener);
    reachability_->startNotifying();
    ASSERT_TRUE(listener->awaitReports(1));
    EXPECT_EQ(listener->reports(), std::vector<bool>{true});
    if (round > 0) {
      EXPECT_TRUE(before.contains(listener->calledOn.load())) << "round " << round << " started a thread";
    }
    // The round is over once its listener has stopped it and removed itself, and its thread is back in
    // the pool: nothing of it is left to act on the next round.
    ASSERT_TRUE(eventually([&] { return listener->returned.load(); })) << "round " << round << ": its listener";
    ASSERT_TRUE(eventually([] { return ThreadPool::idleThreads() > 0; }))
        << "round " << round << ": its thread did not come back to the pool";
  }
  EXPECT_TRUE(sleeper_->durations().empty());  // every round ended at its first poll
}

// Holds every poller in its wait until opened. It counts and releases with relaxed atomics only, so it
// orders nothing between the pollers: whatever they share outside a lock is then a race ThreadSanitizer
// reports.
class GateSleeper final : public Sleeper {
 public:
  void sleep(std::chrono::milliseconds) override {
    entered.fetch_add(1, std::memory_order_relaxed);
    while (!open.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  bool awaitEntered(int count) const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (entered.load(std::memory_order_relaxed) < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  std::atomic<int> entered{0};
  std::atomic<bool> open{false};
};

TEST(ReachabilityDefaultSleeperTest, PollersOfSeveralStartsWaitTogetherThroughTheDefaultSleeper) {
  const auto previous = Sleeper::getDefault();
  const auto gate = std::make_shared<GateSleeper>();
  Sleeper::setDefault(gate);
  {
    Reachability reachability(std::make_shared<SwitchableConnectivity>());
    reachability.startNotifying();
    EXPECT_TRUE(gate->awaitEntered(1));
    reachability.startNotifying();  // the first poller is still in its wait
    EXPECT_TRUE(gate->awaitEntered(2));
    reachability.stopNotifying();
    gate->open = true;
  }  // joins both pollers
  Sleeper::setDefault(previous);
}

}  // namespace reachability_test

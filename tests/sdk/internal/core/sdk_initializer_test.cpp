// The automatic initialiser over a real reachability monitor whose polls the test steps, with the
// retry pause on a manual executor: when a run starts, how failures are retried, and what a start
// does once the session is initialised.
#include "sdk/internal/core/sdk_initializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/manual_scheduled_executor.h"
#include "tests/support/stepping_sleeper.h"

namespace sdk_initializer_test {

using tellovant::sdk::CompletionCallback;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantException;
using tellovant::sdk::TellovantExceptionPtr;
using tellovant::sdk::internal::core::SdkInitializer;
using tellovant::sdk::internal::core::network::InternetConnectivity;
using tellovant::sdk::internal::core::network::Reachability;
using tellovant::test_support::FakeSessionStateChecker;
using tellovant::test_support::LogRecordingEnvironment;
using tellovant::test_support::ManualScheduledExecutor;
using tellovant::test_support::recordingLogPrinter;
using tellovant::test_support::SteppingSleeper;
using namespace std::chrono_literals;

// Registered while statics are initialised, because an environment has to be added before the
// tests are run; googletest takes ownership of it and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogRecordingEnvironment);

class SwitchableConnectivity final : public InternetConnectivity {
 public:
  bool isInternetAvailable() override { return online; }
  // Atomic because a test changes it while the monitor's polls read it from another thread.
  std::atomic<bool> online{false};
};

// Records each run the initialiser asks for, with the callback the run reports to.
class RecordingListener final : public SdkInitializer::Listener {
 public:
  void onReadyForInit(std::shared_ptr<CompletionCallback> callback) override {
    std::lock_guard guard(lock_);
    callbacks_.push_back(std::move(callback));
    changed_.notify_all();
  }
  // Waits until `count` runs were asked for; false after 10 seconds.
  bool awaitRuns(size_t count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, 10s, [&] { return callbacks_.size() >= count; });
  }
  size_t runs() {
    std::lock_guard guard(lock_);
    return callbacks_.size();
  }
  // Drops the callbacks, which hold this listener.
  void clear() {
    std::lock_guard guard(lock_);
    callbacks_.clear();
  }
  // Returns a shared copy, so the caller invokes the callback after the lock is released; a new
  // run reported during the call would need the same lock. An index with no recorded run makes at
  // throw.
  std::shared_ptr<CompletionCallback> callback(size_t index) {
    std::lock_guard guard(lock_);
    return callbacks_.at(index);
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<CompletionCallback>> callbacks_;
};

class SdkInitializerTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed. Opening the sleeper lets a paused poll go on, and
  // clearing the listener breaks the ownership cycle between it and the callbacks, which would
  // otherwise keep both alive.
  ~SdkInitializerTest() override {
    sleeper->open();
    listener->clear();
  }

  void fail(size_t run) {
    listener->callback(run)->onFailure(TellovantExceptionPtr::make(
        TellovantException(ErrorCode::CONNECTION_TIMEOUT, std::string("authenticateSdk timed out"))));
  }

  // Declared in dependency order: the monitor is built from connectivity and sleeper, and the
  // initialiser from monitor, checker and executor. Moving one of these below its user would pass
  // a pointer that is not yet constructed.
  std::shared_ptr<SwitchableConnectivity> connectivity = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<SteppingSleeper> sleeper = std::make_shared<SteppingSleeper>();
  std::shared_ptr<Reachability> reachability = std::make_shared<Reachability>(connectivity, sleeper);
  std::shared_ptr<FakeSessionStateChecker> checker = std::make_shared<FakeSessionStateChecker>();
  std::shared_ptr<ManualScheduledExecutor> executor = std::make_shared<ManualScheduledExecutor>();
  std::shared_ptr<SdkInitializer> initializer = std::make_shared<SdkInitializer>(reachability, checker, executor);
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(SdkInitializerTest, WaitsOfflineAndRunsOnceWhenTheNetworkComesUp) {
  initializer->startInitialization(listener);
  // A first pause means that the first poll has already found the network down. The step allows a
  // second poll, and the second pause shows that it found the same, so the zero runs below are not
  // just an early look.
  ASSERT_TRUE(sleeper->awaitWaits(1));
  sleeper->step();
  ASSERT_TRUE(sleeper->awaitWaits(2));
  EXPECT_EQ(listener->runs(), 0u);

  connectivity->online = true;
  sleeper->step();
  ASSERT_TRUE(listener->awaitRuns(1));
  EXPECT_EQ(listener->runs(), 1u);
  EXPECT_EQ(executor->pending(), 0u);
}

TEST_F(SdkInitializerTest, AReachableNetworkStartsTheRunAtTheFirstPoll) {
  connectivity->online = true;
  initializer->startInitialization(listener);
  ASSERT_TRUE(listener->awaitRuns(1));
  // No pause was asked for, so the run came from the first poll and not from a later one.
  EXPECT_TRUE(sleeper->durations().empty());
}

TEST_F(SdkInitializerTest, AFailedRunStartsOverTenSecondsLaterWithoutLimit) {
  connectivity->online = true;
  recordingLogPrinter()->clear();
  initializer->startInitialization(listener);
  ASSERT_TRUE(listener->awaitRuns(1));
  fail(0);

  // One millisecond short of the delay nothing may run; the next advance fills that last
  // millisecond and the retry becomes due.
  executor->advance(std::chrono::milliseconds(SdkInitializer::RETRY_DELAY_MILLIS - 1));
  EXPECT_EQ(listener->runs(), 1u);
  executor->advance(1ms);
  ASSERT_TRUE(listener->awaitRuns(2));
  fail(1);
  executor->advance(std::chrono::milliseconds(SdkInitializer::RETRY_DELAY_MILLIS));
  ASSERT_TRUE(listener->awaitRuns(3));

  const auto lines = recordingLogPrinter()->lines();
  const auto count = [&](const std::string& text) {
    // Matches the start of a line, so whatever follows the exception header is ignored. Two
    // failures were reported, hence a count of 2 for each text.
    return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.find(text) == 0; });
  };
  EXPECT_EQ(count("[ERROR] Tellovant_SdkInitializer: Tellovant initialization failed, exception:\n"), 2);
  EXPECT_EQ(count("[DEBUG] Tellovant_SdkInitializer: Initialization failed, retry in 10 seconds."), 2);
}

TEST_F(SdkInitializerTest, ARetryWaitsForTheNetworkWhenItWentDown) {
  connectivity->online = true;
  initializer->startInitialization(listener);
  ASSERT_TRUE(listener->awaitRuns(1));
  // Goes down before the failure is reported. The delay then leads to a fresh poll rather than
  // straight to a run, which shows as the first pause of the sleeper, since the first run needed
  // none.
  connectivity->online = false;
  fail(0);

  executor->advance(std::chrono::milliseconds(SdkInitializer::RETRY_DELAY_MILLIS));
  ASSERT_TRUE(sleeper->awaitWaits(1));
  EXPECT_EQ(listener->runs(), 1u);
  connectivity->online = true;
  sleeper->step();
  ASSERT_TRUE(listener->awaitRuns(2));
}

TEST_F(SdkInitializerTest, NothingStartsOnceTheSessionIsInitialised) {
  connectivity->online = true;
  initializer->startInitialization(listener);
  ASSERT_TRUE(listener->awaitRuns(1));
  // The checker is set before the success is reported, as the second start must find the session
  // initialised. The monitor must be connected at this point too, or the same check after that
  // start would prove nothing.
  checker->setInitialized(true);
  listener->callback(0)->onSuccess();
  ASSERT_TRUE(reachability->isConnected());

  initializer->startInitialization(listener);
  // A start would have restarted the monitor, which forgets its last answer at once.
  EXPECT_TRUE(reachability->isConnected());
  EXPECT_EQ(executor->pending(), 0u);
  EXPECT_EQ(listener->runs(), 1u);
}

TEST_F(SdkInitializerTest, OnlyTheLatestStartWhileWaitingIsCalled) {
  auto first = std::make_shared<RecordingListener>();
  initializer->startInitialization(first);
  initializer->startInitialization(listener);
  ASSERT_TRUE(sleeper->awaitWaits(1));

  connectivity->online = true;
  // Opened rather than stepped, so the test need not count the polls that two starts cause before
  // the run is asked for.
  sleeper->open();
  ASSERT_TRUE(listener->awaitRuns(1));
  EXPECT_EQ(first->runs(), 0u);
  first->clear();
}

}  // namespace sdk_initializer_test

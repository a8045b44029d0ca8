/*
 * Checks what happens to a failure raised inside the execution policy: it reaches the global
 * handler, the caller's failure block, the log and analytics, while run and call return normally.
 * The fixture makes the test thread the main thread of the queue, so blocks posted from elsewhere
 * wait until a test drains it. It also installs a bridge factory that hands out the same policy
 * for the wrappers of host handlers. The silent delegate and the argument checks are tested
 * without a policy.
 */
#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/main_queue.h"
#include "ios-library/Internal/ExecutionPolicy/tellovant_platform_exception.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "sdk/error_code.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "tests/support/log_recording_environment.h"

namespace execution_policy_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::TellovantException;
using sdk::internal::core::exception::IllegalArgumentException;
using sdk::internal::core::exception::IllegalStateException;

// Registered during static initialisation, so it is in place before the tests run; the test
// framework takes ownership and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// Records the code of every error handed to analytics.
class CodeRecordingTracker final : public sdk::internal::analytics::AnalyticsEventTracker {
 public:
  // The base class needs a connectivity check and a clock; fixed ones are enough, as the override
  // below replaces the tracking.
  CodeRecordingTracker() : AnalyticsEventTracker(std::make_shared<Online>(), std::make_shared<Epoch>()) {}
  void trackException(const TellovantException& error) override { codes.push_back(error.getErrorCode()); }
  std::vector<int32_t> codes;

 private:
  struct Online final : sdk::internal::core::network::InternetConnectivity {
    bool isInternetAvailable() override { return true; }
  };
  struct Epoch final : sdk::internal::analytics::TimestampCalculator {
    int64_t calculateEventTimestamp() override { return 0; }
    int64_t calculateLocalTimestamp() override { return 0; }
  };
};

class ExecutionPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue.bindToCurrentThread();
    // Blocks left from before are run ahead of clearing the log, so that lines they write are not
    // counted in the coming test.
    queue.drain();
    test_support::recordingLogPrinter()->clear();
    // The wrappers of the host's handlers find this policy through the bridge.
    previousFactory =
        TellovantInternalHolder::setFactory([this] { return std::make_shared<TellovantInternal>(nullptr, policy); });
  }
  void TearDown() override {
    // The factory captures this fixture, so it must be replaced before the fixture goes; draining
    // first lets leftover blocks still find this policy.
    queue.drain();
    TellovantInternalHolder::setFactory(previousFactory);
  }

  std::vector<std::string> delegateLines() const {
    std::vector<std::string> lines;
    for (const auto& line : test_support::recordingLogPrinter()->lines()) {
      if (line.find("TellovantSilentExecutionPolicyDelegate") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  hostkit::MainQueue& queue = hostkit::MainQueue::main();
  std::shared_ptr<CodeRecordingTracker> tracker = std::make_shared<CodeRecordingTracker>();
  // Built from the tracker above, so the two members must stay in this order.
  std::shared_ptr<TellovantExecutionPolicy> policy =
      std::make_shared<TellovantExecutionPolicy>(std::make_shared<TellovantSilentExecutionPolicyDelegate>(), tracker);
  TellovantInternalHolder::Factory previousFactory;
};

TEST_F(ExecutionPolicyTest, RunAnswersWhetherTheBodyFinishedAndAFailureReachesHandlerThenFailureBlockOnce) {
  std::vector<std::string> seen;
  policy->setGlobalErrorHandler([&](const Error& error) { seen.push_back("global " + std::to_string(error.code())); });

  EXPECT_TRUE(policy->run([] {}));
  // This failure brings no block of its own and gives just global 205; the next gives global 702
  // and then failure 702. Comparing the full lists also shows that nothing is reported twice.
  EXPECT_FALSE(policy->run([] { throw IllegalStateException("not ready"); }));
  policy->run([] { throw TellovantException(sdk::ErrorCode::NO_INTERNET, "offline"); },
              [&](const Error& error) { seen.push_back("failure " + std::to_string(error.code())); });
  queue.drain();

  EXPECT_EQ(seen, (std::vector<std::string>{"global 205", "global 702", "failure 702"}));
  EXPECT_EQ(tracker->codes, (std::vector<int32_t>{205, 702}));
  EXPECT_EQ(delegateLines().size(), 2u);
}

TEST_F(ExecutionPolicyTest, CallReturnsTheBodysResultEvenWhenEmptyAndTheDefaultOnlyAfterAFailure) {
  // The body's null pointer is a valid result, so the default holding 7 is not used; in the second
  // call the body throws and the default "en" comes back.
  EXPECT_EQ(policy->call<std::shared_ptr<int>>([] { return std::shared_ptr<int>(); }, std::make_shared<int>(7)),
            nullptr);
  EXPECT_EQ(policy->call<std::string>([]() -> std::string { throw std::runtime_error("x"); }, "en"), "en");
}

TEST_F(ExecutionPolicyTest, BlocksOfAFailureOnAnotherThreadRunOnTheMainThreadInOrder) {
  std::vector<std::string> seen;
  const auto main = std::this_thread::get_id();
  policy->setGlobalErrorHandler([&](const Error&) {
    EXPECT_EQ(std::this_thread::get_id(), main);
    seen.push_back("global");
  });
  std::thread([&] {
    policy->run([] { throw IllegalArgumentException("Query can not be nil"); },
                [&](const Error& error) {
                  EXPECT_EQ(std::this_thread::get_id(), main);
                  seen.push_back("failure " + error.localizedDescription());
                });
  }).join();
  // The worker has been joined, so an empty list proves that it ran neither block itself but left
  // both on the queue.
  EXPECT_TRUE(seen.empty());
  queue.drain();
  EXPECT_EQ(seen, (std::vector<std::string>{"global", "failure Query can not be nil"}));
}

TEST_F(ExecutionPolicyTest, AGlobalHandlerThatRaisesIsLoggedOnceAndTheFailureBlockStillRuns) {
  int handlerCalls = 0;
  int failures = 0;
  policy->setGlobalErrorHandler([&](const Error&) {
    // The count stops at 1: an error raised by the handler is logged, not handed to the same
    // handler again, which could repeat without end.
    ++handlerCalls;
    throw std::runtime_error("host handler broke");
  });
  policy->run([] { throw IllegalArgumentException("Success callback can not be nil"); },
              [&](const Error&) { ++failures; });
  queue.drain();

  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(failures, 1);
  // On the main thread the handler runs at once, before the delegate logs the error it was handed.
  EXPECT_EQ(delegateLines(),
            (std::vector<std::string>{
                "[ERROR] Tellovant_[iOS - TellovantSilentExecutionPolicyDelegate]: [handleError:withCallback:] - "
                "host handler broke",
                "[ERROR] Tellovant_[iOS - TellovantSilentExecutionPolicyDelegate]: [handleError:withCallback:] - "
                "Success callback can not be nil"}));
}

TEST_F(ExecutionPolicyTest, AnEmptyHandlerIsRefusedAndKeepsTheOneBeforeWhichRemovalDrops) {
  int calls = 0;
  policy->setGlobalErrorHandler([&](const Error&) { ++calls; });
  try {
    // The refusal must leave the stored handler untouched, as the next failure still has to reach
    // the old one and raise the count to 1.
    policy->setGlobalErrorHandler(nullptr);
    ADD_FAILURE() << "an empty handler was taken";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "Error handler can not be nil");
  }
  policy->run([] { throw std::runtime_error("first"); });
  queue.drain();
  EXPECT_EQ(calls, 1);

  policy->removeErrorHandler();
  policy->run([] { throw std::runtime_error("second"); });
  queue.drain();
  EXPECT_EQ(calls, 1);
  // Two lines for two failures: the delegate logs whether or not a handler is set.
  EXPECT_EQ(delegateLines().size(), 2u);
}

TEST_F(ExecutionPolicyTest, APlatformFailureIsReportedWithItsCodeButTrackedAsAPlainErrorOfCodeZero) {
  std::vector<int64_t> codes;
  policy->run([] { throw TellovantPlatformException("NSInternalInconsistencyException", "broken"); },
              [&](const Error& error) { codes.push_back(error.code()); });
  queue.drain();
  // The caller sees the converted code, 205 for an internal inconsistency, while analytics
  // receives a core error that carries no such code and reports 0.
  EXPECT_EQ(codes, std::vector<int64_t>{205});
  EXPECT_EQ(tracker->codes, std::vector<int32_t>{0});
}

TEST_F(ExecutionPolicyTest, HostHandlersRunInsideThePolicy) {
  auto notification = std::make_shared<TellovantNotification>("n1", 6, 0, 0, TellovantDictionary{}, false, "", "");
  auto raising = safeNotificationHandler(
      [](const std::shared_ptr<TellovantNotification>&, bool) -> bool { throw std::runtime_error("listener broke"); });
  // With no answer from the raising handler the wrapper returns false; the next wrapper passes its
  // handler's own true through.
  EXPECT_FALSE(raising(notification, true));
  auto consuming = safeNotificationHandler([](const std::shared_ptr<TellovantNotification>& n, bool clicked) {
    return n->notificationId() == "n1" && clicked;
  });
  EXPECT_TRUE(consuming(notification, true));

  // Each wrapper is called on the spot by the trailing parentheses, and no exception may leave it.
  // Together with the raising handler above this makes the three log lines.
  safeUserChangedHandler([] { throw std::runtime_error("user handler broke"); })();
  safeWhenInitialize([] { throw std::runtime_error("action broke"); })();
  EXPECT_EQ(delegateLines().size(), 3u);
}

TEST_F(ExecutionPolicyTest, TheSilentDelegateLogsADescriptionVerbatimAndSkipsAMissingFailureBlock) {
  TellovantSilentExecutionPolicyDelegate delegate;
  // The text looks like a format string with two arguments; used as one, it would read arguments
  // that were not passed.
  delegate.handleError(Error("Tellovant", 0, {{std::string(Error::kLocalizedDescriptionKey), std::string("50%s %d")}}),
                       nullptr);
  // A count of 0 shows that no block was queued for the missing callback.
  EXPECT_EQ(queue.drain(), 0u);
  EXPECT_EQ(delegateLines(),
            std::vector<std::string>{"[ERROR] Tellovant_[iOS - TellovantSilentExecutionPolicyDelegate]: "
                                     "[handleError:withCallback:] - 50%s %d"});
}

TEST(CheckNotNilTest, AnAbsentArgumentIsAnIllegalArgumentNamedByItsLabel) {
  std::function<void()> block;
  std::optional<std::string> text;
  std::shared_ptr<int> object;
  // Covers three ways of being absent: an empty function, an optional without a value and a null
  // pointer.
  for (const auto& check : std::vector<std::function<void()>>{[&] { checkNotNil(block, "Success callback"); },
                                                              [&] { checkNotNil(text, "Success callback"); },
                                                              [&] { checkNotNil(object, "Success callback"); }}) {
    try {
      check();
      ADD_FAILURE() << "nothing raised";
    } catch (const IllegalArgumentException& error) {
      EXPECT_EQ(error.message(), "Success callback can not be nil");
    }
  }
  // Absence is what counts, not emptiness: an optional holding an empty string passes.
  EXPECT_NO_THROW(checkNotNil(std::optional<std::string>(""), "Key"));
  EXPECT_THROW(checkState(false, "a bridge"), IllegalStateException);
}

}  // namespace execution_policy_test

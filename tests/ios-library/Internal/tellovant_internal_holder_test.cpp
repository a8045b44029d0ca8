/*
 * Checks that the holder hands out one shared bridge, made on demand by a replaceable factory, and
 * that this stays true across threads and resets. A reset runs the given action on the current
 * bridge; when it succeeds, later callers get a new bridge built on a new component registry, and
 * when it throws, the old bridge stays. Each test installs its own factory and saves the one it
 * replaced, which TearDown puts back.
 */
#include "ios-library/Internal/tellovant_internal_holder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ios-library/Internal/Injection/tellovant_injector.h"

namespace tellovant_internal_holder_test {

using namespace tellovant::ios;
using sdk_resolver = tellovant::sdk::internal::core::component::ComponentResolver;

// A bridge that remembers the component registry in place when it was made.
class StampedBridge final : public TellovantInternal {
 public:
  // The registry is read once, at construction, so comparing it later tells whether a bridge was
  // made before or after a reset.
  explicit StampedBridge(std::function<void()> onReset = nullptr)
      : registry(TellovantInjector::defaultInjector().getComponentResolver()), onReset_(std::move(onReset)) {}
  void reset() override {
    if (onReset_) onReset_();
  }
  const std::shared_ptr<sdk_resolver> registry;

 private:
  std::function<void()> onReset_;
};

class TellovantInternalHolderTest : public ::testing::Test {
 protected:
  void TearDown() override { TellovantInternalHolder::setFactory(previousFactory); }
  TellovantInternalHolder::Factory previousFactory;
};

TEST_F(TellovantInternalHolderTest, FirstCallsRacingFromManyThreadsGetOneBridge) {
  std::atomic<int> made{0};
  previousFactory = TellovantInternalHolder::setFactory([&] {
    ++made;
    // Gives the other threads a chance to run while the bridge is still being made, where an
    // unguarded holder would call the factory twice.
    std::this_thread::yield();
    return std::make_shared<StampedBridge>();
  });
  // Sized before the threads start, so each one writes its own element and the vector never
  // reallocates under them.
  std::vector<std::shared_ptr<TellovantInternal>> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = TellovantInternalHolder::internal(); });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(made.load(), 1);
  for (const auto& bridge : seen) EXPECT_EQ(bridge, seen.front());
}

TEST_F(TellovantInternalHolderTest, ACallDuringAResetGetsABridgeOfTheNewRegistryOnly) {
  std::shared_ptr<TellovantInternal> duringReset;
  std::atomic<bool> callerStarted{false};
  std::atomic<bool> callerDone{false};
  std::thread caller;
  bool first = true;
  previousFactory = TellovantInternalHolder::setFactory([&]() -> std::shared_ptr<TellovantInternal> {
    // The first bridge carries the reset hook; the one made after the reset is plain, so the hook
    // runs once.
    if (!first) return std::make_shared<StampedBridge>();
    first = false;
    return std::make_shared<StampedBridge>([&] {
      // While the reset runs, another thread asks for the bridge; it must wait for the reset to end.
      caller = std::thread([&] {
        callerStarted = true;
        duringReset = TellovantInternalHolder::internal();
        callerDone = true;
      });
      while (!callerStarted) std::this_thread::yield();
      // Leaves the caller ample time to finish if it weren't held back, so the check below can
      // catch a missing wait.
      for (int i = 0; i < 1000; ++i) std::this_thread::yield();
      EXPECT_FALSE(callerDone.load());
    });
  });
  const auto old = std::static_pointer_cast<StampedBridge>(TellovantInternalHolder::internal());
  TellovantInternalHolder::reset([](TellovantInternal& bridge) { bridge.reset(); });
  const auto registry = TellovantInjector::defaultInjector().getComponentResolver();
  // Joined only after the reset has returned: the caller waits for the reset, so joining inside
  // the hook would block both for good.
  caller.join();

  ASSERT_NE(duringReset, nullptr);
  EXPECT_NE(duringReset, old);
  EXPECT_NE(registry, old->registry);
  EXPECT_EQ(std::static_pointer_cast<StampedBridge>(duringReset)->registry, registry);
}

TEST_F(TellovantInternalHolderTest, AResetThatFailsKeepsTheBridge) {
  previousFactory = TellovantInternalHolder::setFactory([] { return std::make_shared<StampedBridge>(); });
  const auto bridge = TellovantInternalHolder::internal();
  EXPECT_THROW(TellovantInternalHolder::reset([](TellovantInternal&) { throw std::runtime_error("storage broke"); }),
               std::runtime_error);
  // Asks for the current bridge rather than through internal(), which could make a new one and so
  // hide a lost bridge.
  EXPECT_EQ(TellovantInternalHolder::current(), bridge);
}

}  // namespace tellovant_internal_holder_test

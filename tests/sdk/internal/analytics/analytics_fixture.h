// What the analytics tests share: a resolver wired as the shared table wires it (tracker, timestamps)
// over fakes of the platform services, a queue whose writes run on a manual clock, and helpers to read
// what the queue stored. Log lines of the program are recorded at DEBUG level.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/analytics_queue_component_impl.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/manual_scheduled_executor.h"

namespace analytics_test {

namespace core = tellovant::sdk::internal::core;
namespace analytics = tellovant::sdk::internal::analytics;
using analytics::AnalyticsEvent;
using analytics::AnalyticsEventList;
using analytics::AnalyticsEventPtr;
using analytics::AnalyticsQueueComponentImpl;
using Properties = AnalyticsEvent::Properties;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// Lets a test go offline in the middle of its run by setting a flag. The flag is atomic, so it can
// be read on another thread than the one that sets it.
class SwitchableConnectivity final : public core::network::InternetConnectivity {
 public:
  bool isInternetAvailable() override { return online; }
  // Starts online, so a test that leaves it alone sees is_online as "true".
  std::atomic<bool> online{true};
};

// A local storage that counts the writes of the analytics queue and can refuse them.
class QueueStorage final : public core::LocalStorage {
 public:
  bool contains(std::string_view key) override { return inner.contains(key); }
  std::optional<std::string> getString(std::string_view key) override { return inner.getString(key); }
  // Only the key of the analytics queue is refused or counted; other keys are written even while
  // failWrites is set. The refusal comes before the count and the write, so a failed write leaves
  // both the old text and queueWrites as they were.
  void putString(std::string_view key, std::string_view value) override {
    if (key == core::LocalStorageKey::ANALYTICS_QUEUE) {
      if (failWrites) throw std::runtime_error("storage is read-only");
      ++queueWrites;
    }
    inner.putString(key, value);
  }
  int64_t getLong(std::string_view key) override { return inner.getLong(key); }
  void putLong(std::string_view key, int64_t value) override { inner.putLong(key, value); }
  int32_t getInteger(std::string_view key) override { return inner.getInteger(key); }
  void putInteger(std::string_view key, int32_t value) override { inner.putInteger(key, value); }
  void remove(std::string_view key) override { inner.remove(key); }
  void reset() override { inner.reset(); }

  // Public, so a test can change the storage behind the counter and the refusal.
  tellovant::test_support::FakeLocalStorage inner;
  // Counts each accepted write of the queue's key, also one a test makes through putString to
  // prepare a stored queue.
  std::atomic<int> queueWrites{0};
  std::atomic<bool> failWrites{false};
};

// Returns a shared pointer so that a test can keep it and check later that an event holds the same
// map.
inline std::shared_ptr<Properties> props(Properties entries) { return std::make_shared<Properties>(std::move(entries)); }

// Log lines of the program containing `text`.
inline std::vector<std::string> linesWith(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& line : tellovant::test_support::recordingLogPrinter()->lines()) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

// Gives each test its own storage, queue and resolver, since gtest builds a new fixture object for
// every test. The members are initialised before the constructor body runs, so the first queue has
// already been made over an empty storage when the body injects it.
class AnalyticsFixture : public ::testing::Test {
 protected:
  AnalyticsFixture() {
    // The recording printer is shared by all tests of the program. Without this, linesWith would
    // also find lines left by earlier tests.
    tellovant::test_support::recordingLogPrinter()->clear();
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SuperProperties>(superProperties);
    resolver->injectComponentInstance<core::network::InternetConnectivity>(connectivity);
    resolver->injectComponentInstance<core::SessionStateChecker>(sessionState);
    resolver->injectTestRepository<core::repository::CoreSessionRepo>(session);
    resolver->injectTestRepository<analytics::AnalyticsRepo>(analyticsRepo);
    resolver->injectComponentInstance<analytics::AnalyticsQueueComponent>(queue);
    // No tracker is injected above, so tracker() relies on the providers registered here.
    core::component::SharedComponentHelper::registerSharedComponentProviders(*resolver);
  }

  // A new queue over the fixture's storage, loading what it holds now.
  std::shared_ptr<AnalyticsQueueComponentImpl> makeQueue() {
    // Shares storage and clock with `queue`, so advancing the writer also runs this queue's
    // pending write, and both write to the same key.
    return std::make_shared<AnalyticsQueueComponentImpl>(storage, writer, AnalyticsQueueComponentImpl::Delays{});
  }

  std::shared_ptr<analytics::AnalyticsEventTracker> tracker() {
    return resolver->getComponent<analytics::AnalyticsEventTracker>();
  }

  // The stored queue, parsed; null when nothing is stored.
  Json stored() const {
    auto text = storage->getString(core::LocalStorageKey::ANALYTICS_QUEUE);
    // A default Json is null, which tells "nothing stored" from a stored empty queue. Text that
    // cannot be parsed throws and fails the test.
    return text ? Json::parse(*text) : Json();
  }
  // The "name" of every stored event, in order.
  std::vector<std::string> storedNames() const {
    std::vector<std::string> names;
    const Json root = stored();
    // Needed because at() throws on a null value.
    if (root.is_null()) return names;
    // Reads the object form with its "queue" and "name" keys; the older array form would throw
    // here.
    for (const auto& event : root.at("queue")) names.push_back(event.at("name").get<std::string>());
    return names;
  }
  // The names of the queued events, in order.
  static std::vector<std::string> namesOf(const AnalyticsEventList& events) {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event->getName());
    return names;
  }

  std::shared_ptr<QueueStorage> storage = std::make_shared<QueueStorage>();
  std::shared_ptr<tellovant::test_support::FakeSuperProperties> superProperties =
      std::make_shared<tellovant::test_support::FakeSuperProperties>();
  std::shared_ptr<SwitchableConnectivity> connectivity = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<tellovant::test_support::FakeSessionStateChecker> sessionState =
      std::make_shared<tellovant::test_support::FakeSessionStateChecker>();
  std::shared_ptr<core::repository::CoreSessionRepo> session = std::make_shared<core::repository::CoreSessionRepo>();
  std::shared_ptr<analytics::AnalyticsRepo> analyticsRepo = std::make_shared<analytics::AnalyticsRepo>();
  // Time moves only when a test advances it, so delayed writes run at exact moments and without
  // waiting.
  std::shared_ptr<tellovant::test_support::ManualScheduledExecutor> writer =
      std::make_shared<tellovant::test_support::ManualScheduledExecutor>();
  // makeQueue uses storage and writer, and members are initialised in the order of their
  // declaration, so both must stay declared above this one.
  std::shared_ptr<AnalyticsQueueComponentImpl> queue = makeQueue();
  std::shared_ptr<core::component::ComponentResolver> resolver = std::make_shared<core::component::ComponentResolver>();
  // Built from the resolver, so it must come after it. As the last member it is also destroyed
  // first, while the fixture still holds the resolver and the fakes.
  tellovant::test_support::InjectionScopedDefaultInjector injector{
      std::make_shared<core::component::Injector>(resolver)};
};

}  // namespace analytics_test

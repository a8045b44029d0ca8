// A runtime wrapper's entry points over the library's own components, as a wrapper calls them with
// plain values: the event reaches the analytics tracker of the registration in use and the referrer its
// store; a source that does not exist fails to the global error handler instead of raising.
#include <gtest/gtest.h>
#include <tellovant/tellovant.h>

#include <chrono>
#include <optional>
#include <vector>

#include "hostkit/main_queue.h"
#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/temporary_app_container.h"

namespace wrapper_entry_points_test {

using namespace tellovant;
using ios::TellovantInternalHolder;

// Each test gets its own registration of the library's components. SetUp puts it in place of the
// process-wide factory and TearDown puts the earlier factory back, so nothing a test registers
// reaches the next one. The data members are built before SetUp runs, so the app container and the
// tracker already exist when the components are registered.
class WrapperEntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mainQueue.bindToCurrentThread();
    // The factory is global state, and this call hands back the one that was installed. It has to
    // be kept here because TearDown restores it.
    previousFactory = TellovantInternalHolder::setFactory(nullptr);
    resolver = ios::TellovantComponentHelper::registerComponents();
    // The recording tracker must replace the registered one before a test calls an entry point,
    // otherwise the event would go to the library's own tracker and the test would have nothing to
    // read.
    resolver->overrideComponentInstance<sdk::internal::analytics::AnalyticsEventTracker>(tracker);
  }
  void TearDown() override {
    // Blocks still queued by the test are run while this fixture's registration is in place. After
    // the next line they would meet the previous factory.
    mainQueue.drain();
    TellovantInternalHolder::setFactory(previousFactory);
  }

  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& mainQueue = hostkit::MainQueue::main();
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver;
  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
  TellovantInternalHolder::Factory previousFactory;
};

TEST_F(WrapperEntryPointsTest, AnEventGoesToTheTrackerWithItsDictionary) {
  EXPECT_TRUE(trackAnalyticsEvent("ui_content_session", {{"duration", "12"}, {"screen", "feed"}}));
  const auto events = tracker->events();
  // Stops the test here when nothing was recorded, since indexing an empty list below would be
  // undefined.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "ui_content_session");
  EXPECT_EQ(events[0].properties.at("duration"), "12");
  EXPECT_EQ(events[0].properties.at("screen"), "feed");
}

TEST_F(WrapperEntryPointsTest, AReferrerIsStoredForItsSourceAndAnUnknownSourceReachesTheErrorHandler) {
  std::optional<Error> handled;
  ASSERT_TRUE(Tellovant::setGlobalErrorHandler([&](const Error& error) { handled = error; }));

  EXPECT_TRUE(storeReferrer("https://shop.example/i?tello_vant_id=9", 0));
  // Reads through the same resolver the entry point works with, so this looks into the store that
  // was just written.
  const auto stored = resolver->getComponent<sdk::internal::core::LocalStorage>()->getString(
      sdk::internal::core::LocalStorageKey::REFERRER_DEEP_LINK);
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find("tello_vant_id=9"), std::string::npos) << *stored;

  // Source 0 was accepted above and 3 is refused. The refusal shows twice: at once as the false
  // result, and later as an error delivered through the main queue.
  EXPECT_FALSE(storeReferrer("https://shop.example/i?tello_vant_id=10", 3));
  // The handler runs from the main queue, so the test has to run that queue itself, for ten
  // seconds at most. The assertion also guards the dereference of the optional below.
  ASSERT_TRUE(mainQueue.runUntil([&] { return handled.has_value(); }, std::chrono::seconds(10)));
  EXPECT_EQ(handled->code(), Tellovant_ErrorCode_IllegalArgument);
  // The refused call must leave the store alone: the referrer with id 9 is still there and the one
  // with id 10 has not replaced it.
  EXPECT_EQ(resolver->getComponent<sdk::internal::core::LocalStorage>()->getString(
                sdk::internal::core::LocalStorageKey::REFERRER_DEEP_LINK),
            stored);
}

}  // namespace wrapper_entry_points_test

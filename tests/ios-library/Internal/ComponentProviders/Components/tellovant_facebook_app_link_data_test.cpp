// The deferred app link read through the Facebook SDK when the app embeds it (looked up by class name),
// and none at once when it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/app_link_utility.h"
#include "hostkit/main_queue.h"
#include "hostkit/runtime_classes.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_facebook_app_link_data.h"
#include "tests/support/log_recording_environment.h"

namespace tellovant::ios {
namespace {

using hostkit::AppLinkUtility;

// Keeps each answer in order, so a test that compares the whole vector notices a second call as
// well as a wrong value. The thread flag describes the latest call.
class RecordingHandler final : public sdk::invites::FacebookAppLinkData::CompletionHandler {
 public:
  void onDeferredAppLinkDataFetched(std::optional<std::string> link) override {
    links.push_back(std::move(link));
    onMainThread = hostkit::MainQueue::main().isMainThread();
  }
  std::vector<std::optional<std::string>> links;
  bool onMainThread = false;
};

class FacebookAppLinkDataTest : public ::testing::Test {
 protected:
  // Makes the test thread the main thread, so that the queue's tasks can be run from the test
  // body.
  FacebookAppLinkDataTest() { main.bindToCurrentThread(); }
  ~FacebookAppLinkDataTest() override {
    // The class registry is shared between tests. A utility left registered here would be found by
    // the test that expects no SDK.
    hostkit::RuntimeClasses::unregisterClass(AppLinkUtility::FACEBOOK_CLASS_NAME);
    main.drain();
  }

  // Fetches from another thread, as the start-up chain does, and runs the main queue until answered.
  std::shared_ptr<RecordingHandler> fetch() {
    auto handler = std::make_shared<RecordingHandler>();
    // The fetching thread is joined before the queue runs, so an answer on the main thread has to
    // come from a task queued there, and a fetch that blocked on the main thread would hang here.
    std::thread([&] { TellovantFacebookAppLinkData().fetchDeferredAppLinkData(handler); }).join();
    EXPECT_TRUE(main.runUntil([&] { return !handler->links.empty(); }, std::chrono::seconds(10)));
    // Runs whatever is still queued after the first answer, so that a repeated answer would land
    // in the vector before it is compared.
    main.drain();
    return handler;
  }

  hostkit::MainQueue& main = hostkit::MainQueue::main();
};

TEST_F(FacebookAppLinkDataTest, WithoutTheSdkAnswersNoneBeforeReturning) {
  auto handler = std::make_shared<RecordingHandler>();
  TellovantFacebookAppLinkData().fetchDeferredAppLinkData(handler);
  // The queue has not been run since the call, so the answer was given inside it. One empty entry
  // means "answered with none", while an empty vector would mean no answer.
  EXPECT_EQ(handler->links, (std::vector<std::optional<std::string>>{std::nullopt}));

  // A class of that name that is no app link utility does not answer the call either.
  hostkit::RuntimeClasses::registerClass(std::string(AppLinkUtility::FACEBOOK_CLASS_NAME), std::make_shared<int>(1));
  auto other = std::make_shared<RecordingHandler>();
  TellovantFacebookAppLinkData().fetchDeferredAppLinkData(other);
  EXPECT_EQ(other->links, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(FacebookAppLinkDataTest, HandsOnTheSdksAnswerOnceFromTheMainThread) {
  // The link and error are what the scripted utility reports, and the expected value is what the
  // handler must receive. A null log text skips the log check.
  struct Case {
    std::optional<std::string> link;
    std::optional<hostkit::Error> error;
    std::optional<std::string> expected;
    const char* logged;
  };
  // The first link must arrive unchanged, with its escape and fragment. In the last case a link
  // and an error come together: the error wins and the link is dropped.
  const Case cases[] = {
      {"https://app.test/invite?tello_vant_id=t0k&x=%20y#top", std::nullopt,
       "https://app.test/invite?tello_vant_id=t0k&x=%20y#top", "[DEBUG] Tellovant_[iOS - TellovantFacebookAppLinkData]: [fetchDeferredAppLinkData] - "
       "Fetched Facebook App Link [https://app.test/invite"},
      {std::nullopt, std::nullopt, std::nullopt, nullptr},
      {"https://ignored.test/", hostkit::Error{"com.facebook.sdk", 2, "network down"}, std::nullopt,
       "[ERROR] Tellovant_[iOS - TellovantFacebookAppLinkData]: [fetchDeferredAppLinkData] - "
       "Failed to fetch Facebook App Link, error [network down]"},
  };
  for (const auto& c : cases) {
    // Drops the lines of the previous case, which could otherwise satisfy this one's search.
    test_support::recordingLogPrinter()->clear();
    auto sdk = std::make_shared<hostkit::ScriptedAppLinkUtility>(
        c.link ? hostkit::Url::urlWithString(*c.link) : std::nullopt, c.error);
    // Each case registers a new utility under the same name. The single fetch counted on it below
    // shows that it replaced the previous one.
    hostkit::RuntimeClasses::registerClass<AppLinkUtility>(std::string(AppLinkUtility::FACEBOOK_CLASS_NAME), sdk);
    const auto handler = fetch();
    EXPECT_EQ(handler->links, (std::vector<std::optional<std::string>>{c.expected}));
    EXPECT_TRUE(handler->onMainThread);
    EXPECT_EQ(sdk->fetches(), 1);
    if (c.logged) {
      const auto lines = test_support::recordingLogPrinter()->lines();
      EXPECT_TRUE(std::ranges::any_of(lines, [&](const auto& line) { return line.find(c.logged) != std::string::npos; }))
          << c.logged;
    }
  }
}

}  // namespace
}  // namespace tellovant::ios

/*
 * Exercises four small platform services: connectivity status, opening links, reading bundled
 * files and running work on the main thread. The fixture binds the main queue to the test thread,
 * so work handed over from another thread stays queued until the test drains it. That gap is how
 * the tests tell an inline call from a queued one. Results are read from a URL opener, the
 * recorded log lines and plain vectors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "hostkit/url_opener.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_internet_connectivity_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ios_link_handler.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_file_provider.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

namespace fs = std::filesystem;
using hostkit::NetworkReachability;

class SmallServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue.bindToCurrentThread();
    // Drains before clearing the log, so that lines written by leftover work do not count towards
    // the next test.
    queue.drain();
    test_support::recordingLogPrinter()->clear();
  }
  void TearDown() override {
    queue.drain();
    // The override is shared by the process and would otherwise decide the connectivity seen by
    // later tests.
    NetworkReachability::setStatusOverride(std::nullopt);
  }
  std::vector<std::string> linkHandlerLines() const {
    std::vector<std::string> lines;
    for (auto& line : test_support::recordingLogPrinter()->lines()) {
      // Keeps the link handler's lines apart from whatever else was logged, so the tests can
      // compare the complete list and notice an extra line.
      if (line.find("Tellovant_[iOS - TellovantIosLinkHandler]") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  hostkit::MainQueue& queue = hostkit::MainQueue::main();
};

TEST_F(SmallServicesTest, TheInternetIsAvailableOverWiFiAndCellularButNotWithoutANetwork) {
  TellovantInternetConnectivityComponent connectivity;
  for (const auto& [status, available] : std::vector<std::pair<NetworkReachability::Status, bool>>{
           {NetworkReachability::Status::ReachableViaWiFi, true},
           {NetworkReachability::Status::ReachableViaWWAN, true},
           {NetworkReachability::Status::NotReachable, false}}) {
    // One component serves the three states, which shows that it asks for the status on each call
    // and does not keep the first answer.
    NetworkReachability::setStatusOverride(status);
    EXPECT_EQ(connectivity.isInternetAvailable(), available);
  }
}

TEST_F(SmallServicesTest, TheLinkHandlerOpensOnTheMainThreadAndLogsTheOutcome) {
  hostkit::UrlOpener opener(queue);
  // Accepts https and refuses other schemes, so the myapp link below gives the failure case.
  opener.setHandler([](const hostkit::Url& url) { return url.scheme() == "https"; });
  TellovantIosLinkHandler handler(opener);

  handler.openUrl("https://example.com/invite?id=1");  // on the main thread: opened before returning
  EXPECT_EQ(opener.openedUrls(), std::vector<std::string>{"https://example.com/invite?id=1"});
  // The join guarantees that openUrl has returned before the next check; a count still at 1
  // therefore means queued, not merely late.
  std::thread([&] { handler.openUrl("myapp://screen"); }).join();  // elsewhere: queued
  EXPECT_EQ(opener.openedUrls().size(), 1u);
  queue.drain();
  // The opener lists the refused link too: it records attempts, and the outcome shows up in the
  // log.
  EXPECT_EQ(opener.openedUrls(),
            (std::vector<std::string>{"https://example.com/invite?id=1", "myapp://screen"}));
  EXPECT_EQ(linkHandlerLines(),
            (std::vector<std::string>{
                "[DEBUG] Tellovant_[iOS - TellovantIosLinkHandler]: [openUrl] - Successfully opened URL "
                "https://example.com/invite?id=1",
                "[ERROR] Tellovant_[iOS - TellovantIosLinkHandler]: [openUrl] - Failed to open myapp://screen"}));
}

TEST_F(SmallServicesTest, TextThatIsNotAUrlIsLoggedAndNothingIsOpened) {
  hostkit::UrlOpener opener(queue);
  TellovantIosLinkHandler handler(opener);
  // This text fails as a URL before the opener is reached, and the log line repeats it unchanged.
  handler.openUrl("not a url; rm -rf /");
  queue.drain();
  EXPECT_TRUE(opener.openedUrls().empty());
  EXPECT_EQ(linkHandlerLines(),
            std::vector<std::string>{
                "[ERROR] Tellovant_[iOS - TellovantIosLinkHandler]: [openUrl] - Invalid URL: not a url; rm -rf /"});
}

TEST_F(SmallServicesTest, TheFileProviderReadsOnlyPlainNamesInsideItsFolder) {
  test_support::TemporaryAppContainer app;
  const auto folder = app.bundlePath() / "mockframework";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "config.json") << "{\"ok\": \"ü\"}";
  std::ofstream(folder / "sub" / "inner.txt") << "inner";
  // These two bytes are not valid UTF-8, so the file exists and can be opened but still gives no
  // text.
  std::ofstream(folder / "binary.dat") << "\xff\xfe";
  // Lies one level above the provider's folder, where "../Info.secret" would lead if parent steps
  // were followed.
  std::ofstream(app.bundlePath() / "Info.secret") << "outside";
  TellovantLocalFileProvider provider;

  EXPECT_EQ(provider.loadFileContent("config.json"), "{\"ok\": \"ü\"}");
  // Besides a missing file, the list has names with a path in them, a directory and undecodable
  // content. They share one result, nullopt, so a caller cannot tell the reasons apart.
  for (const std::string name : {"missing.json", "sub/inner.txt", "../Info.secret", "..", "sub", "", "binary.dat",
                                 "/etc/hostname"}) {
    EXPECT_EQ(provider.loadFileContent(name), std::nullopt) << name;
  }
}

TEST_F(SmallServicesTest, RunOnMainThreadRunsInlineThereAndQueuesFromElsewhere) {
  std::vector<int> order;
  runOnMainThread([&] { order.push_back(1); });
  EXPECT_EQ(order, std::vector<int>{1});
  // The inner lambda runs after its thread has ended, during the drain on the test thread. It
  // refers to the test's own vector, which is therefore touched by one thread and needs no lock.
  std::thread([&] { runOnMainThread([&] { order.push_back(2); }); }).join();
  // An empty function is ignored; nothing is queued that could fail in the drain.
  runOnMainThread(nullptr);
  EXPECT_EQ(order, std::vector<int>{1});
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(TellovantUtils::isValidBlock(std::function<void(int)>()));
}

}  // namespace
}  // namespace tellovant::ios

// An app may return from main whatever the library is doing. The test re-runs its own program as a child
// that launches the app with the library over one container, against an emulator of this process,
// starts calls, events and an upload, and returns from main at a chosen moment: during its start-up,
// right after starting the work, while calls wait for their replies, or while the upload runs. Every
// child must end by itself with status 0 and no sanitizer report, and the next launch of the container
// must sign the same user in.
#include <gtest/gtest.h>
#include <tellovant/app_delegate_hooks.h>
#include <tellovant/image.h>
#include <tellovant/tellovant.h>
#include <tellovant/wrapper_entry_points.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "emulator/src/emulator_server.h"
#include "hostkit/app_container.h"
#include "hostkit/application.h"
#include "hostkit/file_manager.h"
#include "hostkit/http_client.h"
#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "tests/integration/emulator_endpoint.h"
#include "tests/support/child_test_process.h"
#include "tests/support/sample_images.h"
#include "tests/support/temporary_app_container.h"

namespace exit_while_busy_test {

using namespace tellovant;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test_support::ChildTestProcess;

// What the child learns from its environment.
constexpr const char* kChildFolder = "TV_EXIT_CHILD_FOLDER";  // the install's folder
constexpr const char* kChildPort = "TV_EXIT_CHILD_PORT";
constexpr const char* kChildMoment = "TV_EXIT_CHILD_MOMENT";  // when the child returns from main
constexpr const char* kChildHostWorker = "TV_EXIT_CHILD_HOST_WORKER";  // set: the host has a worker of its own

// The moments. "start-up": right after the launch, while the library signs in. "started": right after
// the work is started. "told": once the parent, having seen the work in flight at the emulator, writes
// the go file. "answered": the host calls exit from the first completion block of its calls, while the
// others run.
constexpr const char* kStartUp = "start-up";
constexpr const char* kStarted = "started";
constexpr const char* kTold = "told";
constexpr const char* kAnswered = "answered";

fs::path goFile(const fs::path& folder) { return folder / "go"; }

// A host's own worker thread, as a downloader or log uploader would be: it loads a URL over plain http
// in a loop with the platform's HTTP client until stopped. The host keeps it in an object of static
// storage whose destructor stops and joins it, then reports "host worker joined".
class HostWorker {
 public:
  void start(const std::string& url) {
    thread_ = std::thread([this, url] {
      const hostkit::HttpClient client;
      while (!stop_) {
        try {
          client.send("GET", url, {}, {});
        } catch (const hostkit::HttpTransportError&) {
        }
        std::this_thread::sleep_for(2ms);
      }
    });
  }
  ~HostWorker() {
    stop_ = true;
    if (!thread_.joinable()) return;
    thread_.join();
    ChildTestProcess::report("host worker joined");
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The child's side: one life of the app, reporting "user <id>" once the library is initialised.
TEST(ExitWhileBusyChild, StartsWorkAndReturnsFromMain) {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of ExitWhileBusyTest";
  const std::string moment = std::getenv(kChildMoment);
  if (std::getenv(kChildHostWorker) != nullptr) {
    // Made before the library's first call, so destroyed after the library's exit handler has run.
    static HostWorker worker;
    worker.start("http://127.0.0.1:" + std::string(std::getenv(kChildPort)) + "/media/none.jpg");
  }
  auto& mainQueue = hostkit::MainQueue::main();
  mainQueue.bindToCurrentThread();
  hostkit::NetworkReachability::setStatusOverride(hostkit::NetworkReachability::Status::ReachableViaWiFi);
  hostkit::AppContainer::setCurrent(std::make_shared<const hostkit::AppContainer>(
      fs::path(folder) / "Data", std::make_shared<const hostkit::Bundle>(fs::path(folder) / "Bundle")));
  auto application = hostkit::Application::create({libraryImage()});
  integration::pointAtEmulator(*ios::TellovantInjector::defaultInjector().getComponentResolver(),
                               std::atoi(std::getenv(kChildPort)));
  application->setDelegate(std::make_shared<hostkit::Object>(hostkit::Class::allocate("ExitWhileBusyDelegate")));
  application->launch({});
  if (moment == kStartUp) return;

  // As the host app of the README: its blocks hold references to the locals of main.
  bool signedIn = false;
  int answers = 0;
  Tellovant::executeWhenInitialized([&] { signedIn = true; });
  ASSERT_TRUE(mainQueue.runUntil([&] { return signedIn; }, 30s));
  ChildTestProcess::report("user " + TellovantUser::userId().value_or(""));
  if (moment == kAnswered) {
    const auto quit = [] { std::exit(0); };
    for (int i = 0; i < 4; ++i) {
      Tellovant::registerOnPushServerWithToken("00ff" + std::to_string(i), quit, [quit](const Error&) { quit(); });
      TellovantUser::setDisplayName("Ann " + std::to_string(i), quit, [quit](const Error&) { quit(); });
      trackAnalyticsEvent("exit_test", {{"index", std::to_string(i)}});
    }
    mainQueue.runUntil([] { return false; }, 30s);
    ADD_FAILURE() << "no call answered";
    return;
  }
  for (int i = 0; i < 8; ++i) {
    TellovantUser::setDisplayName("Ann " + std::to_string(i), [&] { ++answers; }, [&](const Error&) { ++answers; });
    trackAnalyticsEvent("exit_test", {{"index", std::to_string(i)}});
  }
  auto post = std::make_shared<TellovantActivityPostContent>();
  post->setText("Leaving");
  post->setImage(Image::imageWithData(test_support::samplePng(7, 512, 512)));
  Tellovant::postActivityToGlobalFeed(post, [&](const Tellovant::Post&) { ++answers; },
                                      [&](const Error&) { ++answers; });
  if (moment == kTold) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(goFile(folder)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(2ms);
    }
  }
}

// What one life of the app told.
struct Life {
  std::optional<std::string> userId;
  bool hostWorkerJoined = false;
  int exitStatus = -1;
  std::string errors;  // the child's standard error
};

class ExitWhileBusyTest : public ::testing::Test {
 protected:
  ExitWhileBusyTest() { server.start(); }
  ~ExitWhileBusyTest() override { server.stop(); }

  // Runs one life of the app that returns from main at `moment`; `inFlight`, for the "told" moment,
  // says when the parent lets it return. With `hostWorker`, the host has a worker of its own.
  Life live(const std::string& moment, const std::function<bool()>& inFlight = {}, bool hostWorker = false) {
    std::error_code ignored;
    fs::remove(goFile(folder), ignored);
    const std::string errorsFile = (folder / "stderr").string();
    Life life;
    {
      std::map<std::string, std::string> settings{
          {kChildFolder, folder.string()}, {kChildPort, std::to_string(server.port())}, {kChildMoment, moment}};
      if (hostWorker) settings[kChildHostWorker] = "1";
      ChildTestProcess child(
          "ExitWhileBusyChild.*", settings,
          [&life](const std::string& line) {
            if (line.starts_with("user ")) life.userId = line.substr(5);
            if (line == "host worker joined") life.hostWorkerJoined = true;
          },
          errorsFile);
      if (inFlight) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!inFlight() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
        EXPECT_TRUE(inFlight()) << "the work never reached the emulator";
        hostkit::FileManager::writeAtomically(goFile(folder), "", 0600);
      }
      life.exitStatus = child.awaitExit(60s);
      life.errors = child.errors();
    }
    EXPECT_EQ(life.exitStatus, 0) << moment << ":\n" << life.errors;
    for (const char* report : {"Sanitizer", "runtime error"}) {
      EXPECT_EQ(life.errors.find(report), std::string::npos) << moment << ":\n" << life.errors;
    }
    return life;
  }

  emulator::EmulatorServer server;
  // The install the children launch: its Bundle and Data folders.
  test_support::TemporaryAppContainer app{
      {{"CFBundleIdentifier", std::string("com.example.exit")},
       {"tellovant.sdk.AppId", std::string(emulator::EmulatorServer::kDefaultAppId)}}};
  const fs::path folder = app.bundlePath().parent_path();
};

TEST_F(ExitWhileBusyTest, TheAppReturnsFromMainAtAnyMomentAndTheNextLaunchSignsTheSameUserIn) {
  const auto first = live(kStarted);
  ASSERT_TRUE(first.userId && !first.userId->empty());
  const auto updatesSoFar = [this] { return server.requests().of("updateUser").size(); };
  const auto uploadsSoFar = [this] { return server.uploads().size(); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The sign-in and the display names wait for their replies long enough to be in flight at exit.
    server.faults().clear();
    server.faults().arm(emulator::Fault::delay(300ms).forFunction("authenticateSdk"));
    live(kStartUp);
    EXPECT_EQ(live(kStarted).userId, first.userId);
    server.faults().arm(emulator::Fault::delay(1s).forFunction("updateUser").times(emulator::Fault::kUnlimited));
    const size_t updates = updatesSoFar();
    EXPECT_EQ(live(kTold, [&] { return updatesSoFar() > updates; }).userId, first.userId);
    const size_t uploads = uploadsSoFar();
    EXPECT_EQ(live(kTold, [&] { return uploadsSoFar() > uploads; }).userId, first.userId);
  }
  server.faults().clear();
  const auto last = live(kStarted);
  EXPECT_EQ(last.userId, first.userId);
}

}  // namespace exit_while_busy_test

namespace exit_while_busy_test {

// A host calls exit from a completion block while its other calls run: the process ends by itself, and
// its leak check finds nothing, whatever the library's executors were left holding.
TEST_F(ExitWhileBusyTest, AHostThatExitsFromACompletionBlockWhileCallsRunEndsClean) {
  const auto first = live(kStarted);
  ASSERT_TRUE(first.userId && !first.userId->empty());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(live(kAnswered).userId, first.userId);
  }
}

// A host joins its own thread at exit, after the library's exit handler ran, while that thread goes on
// loading URLs: the process still ends by itself at every moment.
TEST_F(ExitWhileBusyTest, AHostThatJoinsItsOwnWorkerAtExitEnds) {
  const auto updatesSoFar = [this] { return server.requests().of("updateUser").size(); };
  server.faults().arm(emulator::Fault::delay(1s).forFunction("updateUser").times(emulator::Fault::kUnlimited));
  for (const char* moment : {kStartUp, kStarted, kTold}) {
    SCOPED_TRACE(moment);
    const size_t updates = updatesSoFar();
    std::function<bool()> inFlight;
    if (moment == std::string(kTold)) inFlight = [&] { return updatesSoFar() > updates; };
    const auto life = live(moment, inFlight, true);
    EXPECT_TRUE(life.hostWorkerJoined);
  }
}

}  // namespace exit_while_busy_test

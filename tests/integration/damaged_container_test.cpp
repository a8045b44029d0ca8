// The app's user keeps the account through whatever happens to the files of the app container between
// launches. Each launch is a new process, as on a device: the test re-runs its own program as a child
// that launches the stand-in application with the library over the container, against an emulator of
// this process, and reports the user it signed in as and the library's warnings and errors. Between
// launches the test damages the container.
#include <gtest/gtest.h>
#include <tellovant/app_delegate_hooks.h>
#include <tellovant/tellovant.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "hostkit/app_container.h"
#include "hostkit/application.h"
#include "hostkit/credential_store.h"
#include "hostkit/file_manager.h"
#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "hostkit/property_list.h"
#include "hostkit/system_log.h"
#include "hostkit/user_defaults.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "tests/integration/emulator_endpoint.h"
#include "tests/support/child_test_process.h"
#include "tests/support/file_access_denied.h"

namespace damaged_container_test {

using namespace tellovant;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using sdk::internal::core::LocalStorageKey;
using test_support::ChildTestProcess;

const std::string kAppId(emulator::EmulatorServer::kDefaultAppId);
constexpr const char* kBundleIdentifier = "com.example.damaged";

// What the child learns from its environment.
constexpr const char* kChildContainer = "TV_DAMAGE_CHILD_CONTAINER";  // the install's folder
constexpr const char* kChildPort = "TV_DAMAGE_CHILD_PORT";
// When set, the user-defaults file can not be opened as the library first reads its stored values.
constexpr const char* kChildDenied = "TV_DAMAGE_CHILD_DENIED";

// The install's container: the app's bundle and data folder under `folder`.
std::shared_ptr<const hostkit::AppContainer> containerIn(const fs::path& folder) {
  return std::make_shared<const hostkit::AppContainer>(folder / "Data",
                                                       std::make_shared<const hostkit::Bundle>(folder / "Bundle"));
}

// The child's side: one launch of the app, reporting "read failed" or "read" for the first read when
// the user-defaults file can not be opened, then "user <id>" once the library is initialised.
TEST(DamagedContainerChild, LaunchesTheAppAndReportsTheUser) {
  const char* folder = std::getenv(kChildContainer);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of DamagedContainerTest";
  // The library's warnings and errors (it logs at those levels unless debugging) go to the parent.
  hostkit::SystemLog::setSink([](const std::string& line) {
    const auto level = std::min(line.find("[WARN]"), line.find("[ERROR]"));
    if (level != std::string::npos) ChildTestProcess::report("log " + line.substr(level));
  });
  hostkit::MainQueue::main().bindToCurrentThread();
  hostkit::NetworkReachability::setStatusOverride(hostkit::NetworkReachability::Status::ReachableViaWiFi);
  hostkit::AppContainer::setCurrent(containerIn(folder));

  auto application = hostkit::Application::create({libraryImage()});
  auto resolver = ios::TellovantInjector::defaultInjector().getComponentResolver();
  if (std::getenv(kChildDenied) != nullptr) {
    test_support::FileAccessDenied denied(hostkit::AppContainer::current()->preferencesFile());
    try {
      resolver->getComponent<sdk::internal::core::LocalStorage>()->getString(LocalStorageKey::USER_ID);
      ChildTestProcess::report("read");
    } catch (const std::exception&) {
      ChildTestProcess::report("read failed");
    }
  }
  integration::pointAtEmulator(*resolver, std::atoi(std::getenv(kChildPort)));
  auto delegateClass = hostkit::Class::allocate("DamagedContainerDelegate");
  delegateClass->addMethod(
      hostkit::ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS,
      [](hostkit::Object&, std::string_view, hostkit::Application&, const hostkit::LaunchOptions&) { return true; });
  application->setDelegate(std::make_shared<hostkit::Object>(delegateClass));
  application->launch({});
  if (!hostkit::MainQueue::main().runUntil([] { return Tellovant::isInitialized(); }, 20s)) std::_Exit(2);
  ChildTestProcess::report("user " + TellovantUser::userId().value_or(""));
  // The process ends here, as an app that is killed: what the library stored is on disk already.
  std::_Exit(0);
}

// What one launch reported.
struct Launch {
  std::optional<std::string> userId;
  std::vector<std::string> reports;  // every report but the user's
  int exitStatus = -1;
};

class DamagedContainerTest : public ::testing::Test {
 protected:
  DamagedContainerTest() {
    server.start();
    std::string pattern = (fs::temp_directory_path() / "tellovant-damaged-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    fs::create_directories(folder / "Bundle");
    hostkit::PropertyDictionary info;
    info.set("CFBundleIdentifier", std::string(kBundleIdentifier));
    info.set("tellovant.sdk.AppId", kAppId);
    hostkit::FileManager::writeAtomically(folder / "Bundle" / "Info.plist", info.toBinary(), 0644);
  }
  ~DamagedContainerTest() override {
    server.stop();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Launches the app in a new process over the container; fails the test when it did not initialise.
  Launch launch(bool accessDeniedAtFirst = false) {
    std::map<std::string, std::string> settings{{kChildContainer, folder.string()},
                                                {kChildPort, std::to_string(server.port())}};
    if (accessDeniedAtFirst) settings[kChildDenied] = "1";
    Launch launch;
    {
      ChildTestProcess child("DamagedContainerChild.*", settings, [&launch](const std::string& line) {
        if (line.starts_with("user ")) {
          launch.userId = line.substr(5);
        } else {
          launch.reports.push_back(line);
        }
      });
      launch.exitStatus = child.awaitExit(40s);
    }
    EXPECT_EQ(launch.exitStatus, 0) << "the launch did not initialise the library";
    EXPECT_TRUE(launch.userId && !launch.userId->empty());
    return launch;
  }
  // The reports of `launch` that hold `text`.
  static std::vector<std::string> reportsWith(const Launch& launch, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& report : launch.reports) {
      if (report.find(text) != std::string::npos) found.push_back(report);
    }
    return found;
  }

  fs::path preferencesFile() const { return containerIn(folder)->preferencesFile(); }
  hostkit::CredentialStore credentials() const {
    return hostkit::CredentialStore(containerIn(folder)->credentialsDirectory());
  }
  static std::string stored(std::string_view key) { return ios::TellovantLocalStorageComponent::storedKey(key); }
  // Adds an entry of the host app's own to the user-defaults file.
  void addHostEntry() const {
    hostkit::UserDefaults defaults(preferencesFile());
    defaults.setObjectForKey("host.setting", std::string("kept"));
    defaults.flush();
  }

  emulator::EmulatorServer server;
  fs::path folder;
};

TEST_F(DamagedContainerTest, ADamagedUserDefaultsFileIsSetAsideLoggedAndTheSameUserSignsInAgain) {
  struct Damage {
    const char* name;
    std::function<std::string(const std::string& bytes)> apply;
  };
  for (const auto& [name, apply] :
       {Damage{"truncated", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        Damage{"emptied", [](const std::string&) { return std::string(); }},
        Damage{"garbage before its start", [](const std::string& bytes) { return "\x7f garbage" + bytes; }}}) {
    SCOPED_TRACE(name);
    fs::remove_all(folder / "Data");
    const auto first = launch();
    const std::string damaged = apply(hostkit::FileManager::readIfExists(preferencesFile()).value_or(""));
    hostkit::FileManager::writeAtomically(preferencesFile(), damaged, 0600);

    const auto second = launch();
    EXPECT_EQ(second.userId, first.userId);
    EXPECT_EQ(hostkit::FileManager::readIfExists(preferencesFile().string() + ".unreadable"), damaged);
    EXPECT_EQ(reportsWith(second, "set aside").size(), 1u);
    EXPECT_EQ(reportsWith(second, "[ERROR] Tellovant_[iOS - TellovantLocalStorageComponent]").size(), 1u);
    // The next start finds the user id in the user defaults again.
    EXPECT_EQ(hostkit::UserDefaults(preferencesFile()).objectForKey(stored(LocalStorageKey::USER_ID)),
              hostkit::PropertyValue(*first.userId));
  }
}

TEST_F(DamagedContainerTest, AUserDefaultsFileThatCanNotBeOpenedAtFirstFailsTheReadAndLosesNothing) {
  const auto first = launch();
  addHostEntry();

  const auto second = launch(true);
  EXPECT_EQ(std::count(second.reports.begin(), second.reports.end(), "read failed"), 1);
  EXPECT_EQ(std::count(second.reports.begin(), second.reports.end(), "read"), 0);
  EXPECT_EQ(second.userId, first.userId);
  EXPECT_FALSE(fs::exists(preferencesFile().string() + ".unreadable"));
  EXPECT_EQ(hostkit::UserDefaults(preferencesFile()).objectForKey("host.setting"),
            hostkit::PropertyValue(std::string("kept")));
}

TEST_F(DamagedContainerTest, AnInstallOfTheEarlierFormSignsInAsBeforeAndThenSurvivesADamagedUserDefaults) {
  // User id and app id in the user defaults only, the password in the protected store.
  const auto earlier = server.state().createUser(kAppId);
  {
    hostkit::UserDefaults defaults(preferencesFile());
    defaults.setObjectForKey(stored(LocalStorageKey::USER_ID), earlier.userId);
    defaults.setObjectForKey(stored(LocalStorageKey::APP_ID), kAppId);
    defaults.flush();
  }
  credentials().setSecret(stored(LocalStorageKey::PASSWORD), earlier.password);

  EXPECT_EQ(launch().userId, earlier.userId);
  // The protected store holds the user id and the app id beside the password now; the password is
  // still nowhere else.
  EXPECT_EQ(credentials().secret(stored(LocalStorageKey::USER_ID)), earlier.userId);
  EXPECT_EQ(credentials().secret(stored(LocalStorageKey::APP_ID)), kAppId);
  EXPECT_EQ(hostkit::FileManager::readIfExists(preferencesFile()).value_or("").find(earlier.password),
            std::string::npos);

  hostkit::FileManager::writeAtomically(preferencesFile(), "garbage", 0600);
  EXPECT_EQ(launch().userId, earlier.userId);
}

TEST_F(DamagedContainerTest, AnEmptyStoredPasswordCountsAsMissingAndIsLoggedOnce) {
  const auto first = launch();
  credentials().setSecret(stored(LocalStorageKey::PASSWORD), "");

  const auto second = launch();
  ASSERT_TRUE(second.userId.has_value());
  EXPECT_NE(second.userId, first.userId) << "the device signs in anew";
  EXPECT_EQ(reportsWith(second, "The stored password is empty").size(), 1u);
  EXPECT_FALSE(credentials().secret(stored(LocalStorageKey::PASSWORD)).value_or("").empty());
  // The new credentials sign the next launch in as the new user.
  EXPECT_EQ(launch().userId, second.userId);
}

}  // namespace damaged_container_test

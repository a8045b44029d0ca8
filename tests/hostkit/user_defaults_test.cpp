#include "hostkit/user_defaults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/file_manager.h"
#include "tests/support/file_mode.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::hostkit {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

class UserDefaultsTest : public ::testing::Test {
 protected:
  test_support::TemporaryAppContainer app;
  const fs::path file = app.dataPath() / "Library" / "Preferences" / "store.plist";
};

TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveReopeningAndTheHostsOtherEntriesAreKept) {
  // A file the host app wrote, with kinds the library never writes.
  fs::create_directories(file.parent_path());
  std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>host.list</key><array><string>a</string></array>
  <key>host.flag</key><true/>
</dict></plist>)";
  {
    UserDefaults store(file);
    EXPECT_EQ(store.objectForKey("host.flag"), PropertyValue(true));
    store.setObjectForKey("text", std::string("héllo"));
    store.setObjectForKey("negative", std::numeric_limits<int64_t>::min());
    store.setObjectForKey("large", int64_t{1} << 40);
    store.setObjectForKey("real", 2.5);
    store.removeObjectForKey("host.flag");
    store.flush();
  }
  UserDefaults reopened(file);
  EXPECT_EQ(reopened.dictionaryRepresentation(),
            (std::map<std::string, PropertyValue, std::less<>>{
                {"host.list", std::monostate{}},
                {"large", int64_t{1} << 40},
                {"negative", std::numeric_limits<int64_t>::min()},
                {"real", 2.5},
                {"text", std::string("héllo")}}));
}

TEST_F(UserDefaultsTest, TheFileAndItsFolderArePrivateAndNoTemporaryFileStays) {
  UserDefaults store(file);
  store.setObjectForKey("key", std::string("value"));
  ASSERT_TRUE(store.synchronize());
  EXPECT_EQ(test_support::fileModeOf(file), 0600u);
  EXPECT_EQ(test_support::fileModeOf(file.parent_path()), 0700u);
  EXPECT_EQ(filesIn(file.parent_path()), std::vector<std::string>{"store.plist"});
}

TEST_F(UserDefaultsTest, AStoreReopenedAfterACrashMidFlushHoldsTheOldOrTheNewContentWhole) {
  const size_t payloadSize = 1 << 20;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writer: flushes versions until it is killed; a version's payload is one letter repeated.
      ::close(ready[0]);
      UserDefaults store(file);
      for (int64_t version = 1;; ++version) {
        store.setObjectForKey("version", version);
        store.setObjectForKey("payload", std::string(payloadSize, static_cast<char>('a' + version % 26)));
        store.flush();
        if (version == 2 + round && ::write(ready[1], "x", 1) != 1) ::_exit(1);
      }
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    // Kill the writer once its next flush has begun writing the new file.
    while (filesIn(file.parent_path()).size() < 2) {
      ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the writer stopped by itself";
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    UserDefaults reopened(file);
    auto version = reopened.objectForKey("version");
    ASSERT_TRUE(version && std::holds_alternative<int64_t>(*version));
    const auto number = std::get<int64_t>(*version);
    EXPECT_GE(number, 2 + round);
    EXPECT_EQ(reopened.objectForKey("payload"),
              PropertyValue(std::string(payloadSize, static_cast<char>('a' + number % 26))));
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<std::string>{"store.plist"});
  }
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsSetAsideNotOverwritten) {
  fs::create_directories(file.parent_path());
  for (const std::string content :
       {"not a property list", "<plist><array><string>a</string></array></plist>",
        "<plist><dict><key>\xff\xfe</key><true/></dict></plist>"}) {
    std::ofstream(file) << content;
    UserDefaults store(file);
    EXPECT_TRUE(store.dictionaryRepresentation().empty()) << content;
    store.setObjectForKey("key", std::string("value"));
    store.flush();
    EXPECT_EQ(FileManager::readIfExists(file.string() + ".unreadable"), content);
    EXPECT_EQ(UserDefaults(file).objectForKey("key"), PropertyValue(std::string("value")));
  }
}

TEST_F(UserDefaultsTest, TextTheFileCouldNotKeepIsRefused) {
  UserDefaults store(file);
  EXPECT_THROW(store.setObjectForKey("key", std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(store.setObjectForKey("key", std::string("\xff")), std::invalid_argument);
  EXPECT_THROW(store.setObjectForKey(std::string("k\xc3"), int64_t{1}), std::invalid_argument);
  EXPECT_THROW(store.setObjectForKey("key", std::monostate{}), std::invalid_argument);
  EXPECT_TRUE(store.dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, AFailedFlushIsReportedAndRetriedByTheNextOne) {
  // A file stands where the store's folder belongs.
  fs::remove_all(file.parent_path());
  fs::create_directories(file.parent_path().parent_path());
  std::ofstream(file.parent_path()) << "";
  UserDefaults store(file);
  store.setObjectForKey("key", std::string("value"));
  EXPECT_THROW(store.flush(), std::system_error);
  EXPECT_FALSE(store.synchronize());

  fs::remove(file.parent_path());
  EXPECT_TRUE(store.synchronize());
  EXPECT_EQ(UserDefaults(file).objectForKey("key"), PropertyValue(std::string("value")));
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndFlushesLoseNothing) {
  UserDefaults store(file);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&store, writer] {
      for (int64_t i = 0; i < 25; ++i) {
        store.setObjectForKey("w" + std::to_string(writer) + "." + std::to_string(i), i);
        store.flush();
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(UserDefaults(file).dictionaryRepresentation().size(), 100u);
}

TEST_F(UserDefaultsTest, TheStandardStoreIsTheCurrentContainersPreferencesFile) {
  auto standard = UserDefaults::standardUserDefaults();
  EXPECT_EQ(standard, UserDefaults::standardUserDefaults());
  EXPECT_EQ(standard->file(), app.dataPath() / "Library" / "Preferences" / "com.example.testapp.plist");
}

}  // namespace
}  // namespace tellovant::hostkit

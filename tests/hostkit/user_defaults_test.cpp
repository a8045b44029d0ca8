/*
 * Checks that UserDefaults keeps its values in a property list file through reopening, kills,
 * failed writes and concurrent use. Most tests change a store, flush it and open a second store on
 * the same path, because only that one shows what the file holds. A file that can be read but not
 * understood is moved aside, while one that can not be read at all makes the constructor throw.
 * Two tests fork: one to kill a writer inside a flush, the other to keep a provoked failure out of
 * the test's own process.
 */
#include "hostkit/user_defaults.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/file_manager.h"
#include "tests/support/descriptor_exhaustion.h"
#include "tests/support/file_access_denied.h"
#include "tests/support/file_mode.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::hostkit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The exit status of the child `pid`, or -1 (after killing it) when it did not end within `timeout`.
int exitStatusOf(pid_t pid, std::chrono::milliseconds timeout) {
  // The child is polled every millisecond against a steady clock, so a change of the system time
  // does not move the deadline.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      // The killed child has been waited for by now, so it does not stay behind as a zombie.
      return -1;
    }
    std::this_thread::sleep_for(1ms);
  }
  // A death by signal gives 128 plus its number, such as 137 for SIGKILL, so a crash can not be
  // taken for one of the small codes the child exits with.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The order is whatever the directory gives, so callers compare a single name or the count.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

class UserDefaultsTest : public ::testing::Test {
 protected:
  // Must stay above `file`, whose path is built from this container.
  test_support::TemporaryAppContainer app;
  const fs::path file = app.dataPath() / "Library" / "Preferences" / "store.plist";
};

TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveReopeningAndTheHostsOtherEntriesAreKept) {
  // A file the host app wrote, with kinds the library never writes.
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the text is on file before the
  // store opens it.
  std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>host.list</key><array><string>a</string></array>
  <key>host.flag</key><true/>
</dict></plist>)";
  {
    UserDefaults store(file);
    EXPECT_EQ(store.objectForKey("host.flag"), PropertyValue(true));
    store.setObjectForKey("text", std::string("héllo"));
    // The lowest 64-bit integer and 1 << 40 (1099511627776) would both be damaged by a detour
    // through 32 bits.
    store.setObjectForKey("negative", std::numeric_limits<int64_t>::min());
    store.setObjectForKey("large", int64_t{1} << 40);
    store.setObjectForKey("real", 2.5);
    store.removeObjectForKey("host.flag");
    store.flush();
  }
  UserDefaults reopened(file);
  // The host's array has no value of its own kind here and appears as std::monostate. Its key is
  // still there after the flush, while the removed host.flag is gone.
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

// Appends to `received` what the pipe `fd` holds within `timeout`; false once the writer closed it.
bool readReports(int fd, std::string& received, std::chrono::milliseconds timeout) {
  pollfd ready{fd, POLLIN, 0};
  // A time-out counts as still open, so the caller may simply ask again; only the end of the pipe
  // gives false.
  if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[256];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  received.append(buffer, static_cast<size_t>(got));
  return true;
}

// Each round forks a writer, kills it while it writes and opens the store afterwards. Version and
// payload belong together, so a file mixed from two flushes would show as a letter that does not
// fit the number.
TEST_F(UserDefaultsTest, AStoreReopenedAfterAKillMidFlushHoldsTheOldOrTheNewContentWhole) {
  // One mebibyte makes a flush long enough for a kill to land inside it.
  const size_t payloadSize = 1 << 20;
  int killsInsideAFlush = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writer: flushes versions until it is killed, reporting "s" as a flush starts and "e" once it
      // returned; a version's payload is one letter repeated.
      ::close(reports[0]);
      UserDefaults store(file);
      for (int64_t version = 1;; ++version) {
        store.setObjectForKey("version", version);
        // Version 1 has the letter 'b', version 25 'z' and version 26 'a' again. The check after
        // the kill works the letter out in the same way.
        store.setObjectForKey("payload", std::string(payloadSize, static_cast<char>('a' + version % 26)));
        // The writer leaves only through _exit or the kill, so it never runs the test framework's
        // or the fixture's cleanup on files the parent still uses.
        if (::write(reports[1], "s", 1) != 1) ::_exit(1);
        store.flush();
        if (::write(reports[1], "e", 1) != 1) ::_exit(1);
      }
    }
    ::close(reports[1]);
    // Kill the writer once a flush after its first 2 + round ones has begun writing the new file.
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer began no flush to kill";
      ASSERT_TRUE(readReports(reports[0], received, 1ms)) << "the writer stopped by itself";
      const auto flushed = std::count(received.begin(), received.end(), 'e');
      // Round 0 waits for 2 finished flushes and round 3 for 5. An 's' as the last report means
      // that a flush is running, and a second file beside store.plist means that it has begun to
      // write. The count comes first, which also keeps back() off an empty string.
      if (flushed >= 2 + round && received.back() == 's' && filesIn(file.parent_path()).size() >= 2) break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Collects the reports still in the pipe. The end is seen only because the parent closed its
    // own writing end and the child is dead.
    while (readReports(reports[0], received, 1s)) {
    }
    ::close(reports[0]);
    // The flush may have finished between the check and the kill, and then the last report is 'e'.
    // That is why the test asks for one such kill and not for one in every round.
    if (received.back() == 's') ++killsInsideAFlush;

    UserDefaults reopened(file);
    auto version = reopened.objectForKey("version");
    ASSERT_TRUE(version && std::holds_alternative<int64_t>(*version));
    const auto number = std::get<int64_t>(*version);
    // Versions start at 1 in each writer and at least 2 + round flushes had returned, so an older
    // version would mean that a finished flush was lost.
    EXPECT_GE(number, 2 + round);
    EXPECT_EQ(reopened.objectForKey("payload"),
              PropertyValue(std::string(payloadSize, static_cast<char>('a' + number % 26))));
    // What a killed flush left half written must be gone once the store has been reopened.
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<std::string>{"store.plist"});
  }
  EXPECT_GE(killsInsideAFlush, 1) << "no kill fell inside a flush";
}

// A valid binary list, cut short.
std::string truncatedList() {
  PropertyDictionary dictionary;
  dictionary.set("key", std::string(100, 'v'));
  const std::string whole = dictionary.toBinary();
  return whole.substr(0, whole.size() / 2);
}

// Two levels give <array><array></array></array> inside the dictionary. The tags are balanced, so
// only the depth can make a reader refuse it.
std::string nestedArrays(size_t levels) {
  std::string text = "<plist><dict><key>deep</key>";
  for (size_t i = 0; i < levels; ++i) text += "<array>";
  for (size_t i = 0; i < levels; ++i) text += "</array>";
  return text + "</dict></plist>";
}

// The cases are plain text, an empty file, a binary list cut in half, very deep nesting, a root
// that is no dictionary, and a key that is not UTF-8.
TEST_F(UserDefaultsTest, AnUnreadableFileIsSetAsideNotOverwritten) {
  fs::create_directories(file.parent_path());
  for (const std::string& content :
       {std::string("not a property list"), std::string(), truncatedList(), nestedArrays(20000),
        std::string("<plist><array><string>a</string></array></plist>"),
        std::string("<plist><dict><key>\xff\xfe</key><true/></dict></plist>")}) {
    SCOPED_TRACE(content.substr(0, 40));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    UserDefaults store(file);
    EXPECT_TRUE(store.dictionaryRepresentation().empty());
    // The file is moved when the store is opened, not at the first flush, so the new content never
    // meets the old.
    EXPECT_EQ(store.setAsideFile(), fs::path(file.string() + ".unreadable"));
    store.setObjectForKey("key", std::string("value"));
    store.flush();
    // Every round uses the same name, so this also shows that a newer unreadable file replaces the
    // one set aside before.
    EXPECT_EQ(FileManager::readIfExists(file.string() + ".unreadable"), content);
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.objectForKey("key"), PropertyValue(std::string("value")));
    // The .unreadable file still exists, but this store set nothing aside itself and so reports
    // none.
    EXPECT_EQ(reopened.setAsideFile(), std::nullopt);
  }
}

TEST_F(UserDefaultsTest, AFileThatCanNotBeOpenedOrReadFailsTheLoadAndIsLeftAsItIs) {
  {
    UserDefaults store(file);
    store.setObjectForKey("key", std::string("value"));
    store.flush();
  }
  const auto content = FileManager::readIfExists(file);
  enum class Failure { DescriptorsUsedUp, AccessDenied };
  struct Case {
    const char* name;
    Failure failure;
    std::errc expected;
  };
  for (const auto& [name, failure, expected] :
       {Case{"descriptors used up", Failure::DescriptorsUsedUp, std::errc::too_many_files_open},
        Case{"access denied", Failure::AccessDenied, std::errc::permission_denied}}) {
    SCOPED_TRACE(name);
    // In a child, which tells by its exit status what the load did: 0 it failed as expected and a later
    // load found the value, 1 it loaded, 2 it failed otherwise, 3 the value was lost afterwards. While
    // the failure lasts the child calls nothing virtual: the sanitizer's check of such a call needs a
    // descriptor.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The exception is only kept here and examined after the inner block, when the failure has
      // been lifted.
      std::exception_ptr raised;
      {
        // Only the failure under test is set up. Leaving the block undoes it, which the second
        // load below relies on.
        std::optional<test_support::DescriptorExhaustion> usedUp;
        std::optional<test_support::FileAccessDenied> denied;
        if (failure == Failure::DescriptorsUsedUp) usedUp.emplace();
        if (failure == Failure::AccessDenied) denied.emplace(file);
        try {
          UserDefaults store(file);
        } catch (...) {
          raised = std::current_exception();
        }
      }
      // Stays 1 when nothing was raised, that is, when the load went through despite the failure.
      int outcome = 1;
      try {
        if (raised) std::rethrow_exception(raised);
      } catch (const std::system_error& error) {
        outcome = error.code() == expected ? 0 : 2;
      } catch (...) {
        outcome = 2;
      }
      // Runs only after the expected error, and shows that a failed load did no harm to a later
      // one.
      if (outcome == 0 && UserDefaults(file).objectForKey("key") != PropertyValue(std::string("value"))) outcome = 3;
      ::_exit(outcome);
    }
    EXPECT_EQ(exitStatusOf(child, 20s), 0);
    // The parent compares the raw bytes as well, since a file rewritten with equal values would
    // pass the child's check.
    EXPECT_EQ(FileManager::readIfExists(file), content);
    EXPECT_FALSE(fs::exists(file.string() + ".unreadable"));
  }
  // A folder where the file belongs can not be read either, and stays.
  const fs::path folderInstead = file.string() + ".d";
  fs::create_directories(folderInstead);
  // The braces matter: with parentheses this would declare a variable named folderInstead instead
  // of opening a store.
  EXPECT_THROW(UserDefaults{folderInstead}, std::system_error);
  EXPECT_TRUE(fs::is_directory(folderInstead));
  EXPECT_FALSE(fs::exists(folderInstead.string() + ".unreadable"));
}

TEST_F(UserDefaultsTest, TextTheFileCouldNotKeepIsRefused) {
  UserDefaults store(file);
  // The length of 3 is needed, since without it the string would end at the zero byte and be a
  // valid "a".
  EXPECT_THROW(store.setObjectForKey("key", std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(store.setObjectForKey("key", std::string("\xff")), std::invalid_argument);
  // \xc3 opens a two-byte UTF-8 sequence that never ends, so keys are held to the same rule as
  // values.
  EXPECT_THROW(store.setObjectForKey(std::string("k\xc3"), int64_t{1}), std::invalid_argument);
  // std::monostate stands for a kind the store can not express, so it can be read but not set.
  EXPECT_THROW(store.setObjectForKey("key", std::monostate{}), std::invalid_argument);
  EXPECT_TRUE(store.dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, AFailedFlushIsReportedAndRetriedByTheNextOne) {
  UserDefaults store(file);
  // A file stands where the store's folder belongs.
  fs::remove_all(file.parent_path());
  fs::create_directories(file.parent_path().parent_path());
  // With a plain file in its place the folder can not be created, so every flush fails until the
  // file is removed.
  std::ofstream(file.parent_path()) << "";
  store.setObjectForKey("key", std::string("value"));
  EXPECT_THROW(store.flush(), std::system_error);
  // synchronize() answers false where flush() throws.
  EXPECT_FALSE(store.synchronize());

  fs::remove(file.parent_path());
  // Nothing was set in between, so the value must have stayed pending through both failures.
  EXPECT_TRUE(store.synchronize());
  EXPECT_EQ(UserDefaults(file).objectForKey("key"), PropertyValue(std::string("value")));
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndFlushesLoseNothing) {
  UserDefaults store(file);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&store, writer] {
      for (int64_t i = 0; i < 25; ++i) {
        // Four writers with 25 keys each, from w0.0 to w3.24, never share a key, so 100 entries
        // must remain.
        store.setObjectForKey("w" + std::to_string(writer) + "." + std::to_string(i), i);
        store.flush();
      }
    });
  }
  for (auto& writer : writers) writer.join();
  // There is no flush after the joins: each writer's last one has to leave its own entries on file
  // and keep those of the others.
  EXPECT_EQ(UserDefaults(file).dictionaryRepresentation().size(), 100u);
}

TEST_F(UserDefaultsTest, TheStandardStoreIsTheCurrentContainersPreferencesFile) {
  auto standard = UserDefaults::standardUserDefaults();
  // Both calls must give the same store, or changes made through one would be unknown to the
  // other.
  EXPECT_EQ(standard, UserDefaults::standardUserDefaults());
  EXPECT_EQ(standard->file(), app.dataPath() / "Library" / "Preferences" / "com.example.testapp.plist");
}

}  // namespace
}  // namespace tellovant::hostkit

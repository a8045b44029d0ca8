/*
 * Checks the logger from its level table to the lines it prints. A logger takes its level from the
 * global LogHelper settings when it is created, puts "Tellovant_" before its tag, and writes
 * errors to stderr and the other levels to stdout. Most tests therefore set the level first,
 * create the logger next, and then compare the text captured from both streams. The last test runs
 * in a child process, because it has to watch a process exit while a thread is logging.
 */
#include "sdk/internal/core/log/tv_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "sdk/internal/core/log/console_log_printer.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::log {
class InitSdkUseCase {};  // stands in for a class that logs; only its name matters
namespace {

using Level = Log::Level;

// Restores the global settings that a test changes.
class TvLogTest : public ::testing::Test {
 protected:
  // The settings are global to the process, so a Level::ALL or Level::OFF left behind would change
  // what the loggers of later tests print. TearDown also runs after a failed assertion.
  void TearDown() override {
    LogHelper::setLogLevel(LogHelper::DEFAULT_LOG_LEVEL());
    LogHelper::setPlatformLogPrinter(std::make_shared<ConsoleLogPrinter>());
  }

  // Runs `body` and returns what it wrote to {stdout, stderr}.
  template <class F>
  static std::pair<std::string, std::string> captured(F body) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    body();
    // Fetching the text also ends the capture, and GoogleTest allows one capture per stream at a
    // time, so both must be fetched before the next call of captured().
    std::string out = ::testing::internal::GetCapturedStdout();
    return {out, ::testing::internal::GetCapturedStderr()};
  }
};

TEST_F(TvLogTest, LevelsHaveTheirNamesOrdinalsAndValues) {
  // Holds addresses because lookups must return the very constant, not an equal copy. The value of
  // ALL is the largest int32_t, so no level can lie above it.
  const std::tuple<const Level*, const char*, int, int32_t> table[] = {
      {&Level::OFF, "OFF", 0, 0},       {&Level::ERROR, "ERROR", 1, 100}, {&Level::WARN, "WARN", 2, 200},
      {&Level::INFO, "INFO", 3, 300},   {&Level::DEBUG, "DEBUG", 4, 400},
      {&Level::ALL, "ALL", 5, 2147483647},
  };
  for (const auto& [level, name, ordinal, value] : table) {
    EXPECT_EQ(level->name(), name);
    EXPECT_EQ(level->ordinal(), ordinal);
    EXPECT_EQ(level->value(), value);
    EXPECT_EQ(Level::fromOrdinal(ordinal), level);
    EXPECT_EQ(&Level::valueOf(name), level);
  }
  // Ordinals run from 0 to 5; the first one past either end gives a null pointer, whereas an
  // unknown name throws.
  EXPECT_EQ(Level::fromOrdinal(6), nullptr);
  EXPECT_EQ(Level::fromOrdinal(-1), nullptr);
  try {
    Level::valueOf("warn");
    FAIL() << "lower-case name accepted";
  } catch (const exception::IllegalArgumentException& e) {
    // The message is just the rejected name, with no text around it.
    EXPECT_EQ(e.message(), "warn");
  }
}

TEST_F(TvLogTest, DefaultLevelRoutesErrorToStderrAndDropsVerboseLevels) {
  auto log = TvLog::create<InitSdkUseCase>();
  EXPECT_EQ(log->tag(), "Tellovant_InitSdkUseCase");
  auto [out, err] = captured([&] {
    log->error("boom");
    log->warn("boom");
    log->info("boom");
    log->debug("boom");
  });
  // At the default level error and warn are printed while info and debug are dropped. Only error
  // goes to stderr; warn shares stdout with the lower levels.
  EXPECT_EQ(err, "[ERROR] Tellovant_InitSdkUseCase: boom\n");
  EXPECT_EQ(out, "[WARN] Tellovant_InitSdkUseCase: boom\n");
}

TEST_F(TvLogTest, LoggerKeepsTheSettingsItWasCreatedWith) {
  // Created while the default level holds, so its debug line stays hidden even though the level is
  // ALL by the time it logs.
  auto before = TvLog::create(std::string("Before"));
  LogHelper::setLogLevel(Level::ALL);
  auto after = TvLog::create(std::string("After"));
  auto [out, err] = captured([&] {
    before->debug("hidden");
    after->debug("shown");
  });
  EXPECT_EQ(out, "[DEBUG] Tellovant_After: shown\n");

  LogHelper::setLogLevel(Level::OFF);
  auto off = TvLog::create(std::string("Off"));
  auto [offOut, offErr] = captured([&] { off->error("nothing"); });
  // Joining both streams checks in one step that OFF silences even error, whichever stream it
  // would use.
  EXPECT_EQ(offOut + offErr, "");
}

TEST_F(TvLogTest, FormatsArgumentsAndPrintsPlainMessagesVerbatim) {
  LogHelper::setLogLevel(Level::ALL);
  auto log = TvLog::create(std::string("ThriftyCommunicationLayer"));
  std::map<std::string, std::string> noParams;
  auto [out, err] = captured([&] {
    log->debug("Calling %s with params: %s", "authenticateSdk", noParams);
    // Because arguments are given, the text is a format and "%%" comes out as one "%". An empty
    // map, as in the line before, prints as "{}".
    log->debug("%s has %d items, 100%%", "init", 12);
    log->info("50% done, %s stays");  // no arguments: not a format
  });
  EXPECT_EQ(out,
            "[DEBUG] Tellovant_ThriftyCommunicationLayer: Calling authenticateSdk with params: {}\n"
            "[DEBUG] Tellovant_ThriftyCommunicationLayer: init has 12 items, 100%\n"
            "[INFO] Tellovant_ThriftyCommunicationLayer: 50% done, %s stays\n");
  EXPECT_EQ(err, "");
}

TEST_F(TvLogTest, FormattingErrorDropsTheLineAndReportsOnStderr) {
  LogHelper::setLogLevel(Level::ALL);
  auto log = TvLog::create(std::string("X"));
  // Each body must return normally: a bad format costs the log line but must not throw into the
  // code that logs.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"missing argument", [&] { log->debug("%s and %s", "one"); }},
      {"%d on text", [&] { log->debug("%d", "text"); }},
      {"unknown conversion", [&] { log->debug("%q", 1); }},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    auto [out, err] = captured(body);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("Failed to print a log line of Tellovant_X"), std::string::npos) << err;
  }
}

TEST_F(TvLogTest, AbsentMessagesAndErrorsPrintNull) {
  LogHelper::setLogLevel(Level::ALL);
  auto log = TvLog::create(std::string("X"));
  auto [out, err] = captured([&] {
    log->log(Level::INFO, std::optional<std::string>());
    // An empty exception_ptr must be printed as "null" and not rethrown, since rethrowing a null
    // one is undefined.
    log->log(Level::ERROR, std::exception_ptr());
  });
  EXPECT_EQ(out, "[INFO] Tellovant_X: null\n");
  EXPECT_EQ(err, "[ERROR] Tellovant_X: null\n");

  auto noMessage = std::make_exception_ptr(TellovantException(205, std::nullopt));
  auto [out2, err2] = captured([&] { log->error(noMessage); });
  // rfind with position 0 matches only at the start, so this checks the first line and leaves room
  // for the trace below it.
  EXPECT_EQ(err2.rfind("[ERROR] Tellovant_X: null\n", 0), 0u) << err2;
  EXPECT_NE(err2.find("tv_log_test.cpp:"), std::string::npos) << "the trace follows the message";
}

TEST_F(TvLogTest, EmptyOrAbsentTagIsRejected) {
  for (const auto& tag : {std::optional<std::string>(), std::optional<std::string>("")}) {
    try {
      TvLog::create(tag);
      FAIL() << "created a logger without a tag";
    } catch (const exception::IllegalArgumentException& e) {
      EXPECT_EQ(e.message(), "Can not create log with null or empty tag");
    }
  }
}

// A library thread may still log while the process exits: a class's logger is never destroyed under it.
TEST(TvLogDeathTest, ThreadsMayStillLogWhileTheProcessExits) {
  // This style runs the test program afresh for the child instead of only forking, so the child
  // does not inherit a half-copied state of other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A logger destroyed during exit could crash the child, which would then end by a signal or
  // another code instead of 0. The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        static std::atomic<int> lines{0};
        std::thread([] {
          for (;;) {
            TvLog::of<InitSdkUseCase>().debug("still working");
            // Counted so that exit() starts only after 1000 calls, when the thread is certainly in
            // its loop. The counter is static because the detached thread outlives the block.
            ++lines;
          }
        }).detach();
        while (lines < 1000) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::log

/*
 * Checks the route a log line takes from the SDK's loggers, through the platform printer, to the
 * system log, where a replaced sink collects it for comparison. Native lines enter through a
 * static call with a class name, core lines through a logger object, and both come out in the same
 * layout of level, tag and message. The log level is shared state, so the tests set it before they
 * make a logger, and the fixture puts the old one back. A formatter that fills placeholders from
 * an argument list is tested without the fixture.
 */
#include "ios-library/Internal/Utils/tellovant_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "hostkit/system_log.h"
#include "ios-library/Internal/Extensions/format_with_array.h"
#include "ios-library/Internal/Utils/tellovant_debug_mode_helper.h"
#include "ios-library/Internal/Utils/tellovant_log_printer.h"
#include "sdk/internal/core/log/log_helper.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant_log_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::internal::core::log::Log;
using sdk::internal::core::log::LogArg;
using sdk::internal::core::log::LogHelper;
using sdk::internal::core::log::TvLog;

// Routes the system log into memory and the platform printer into it, restoring both afterwards. Loggers
// made meanwhile print there with the given level.
class SystemLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink writes into this fixture through the captured pointer, so TearDown must put the old
    // one back before the fixture is destroyed.
    previousSink = hostkit::SystemLog::setSink([this](const std::string& line) { lines.push_back(line); });
    previousPrinter = LogHelper::getPlatformLogPrinter();
    previousLevel = &LogHelper::getLogLevel();
    LogHelper::setPlatformLogPrinter(std::make_shared<TellovantLogPrinter>());
  }
  void TearDown() override {
    hostkit::SystemLog::setSink(previousSink);
    LogHelper::setPlatformLogPrinter(previousPrinter);
    LogHelper::setLogLevel(*previousLevel);
  }

  // The lines without the system log's own prefix, which is checked once in its own test.
  std::vector<std::string> messages() const {
    static const std::regex prefix(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [^\[]+\[\d+:\d+\] )");
    std::vector<std::string> stripped;
    for (const auto& line : lines) {
      // EXPECT rather than ASSERT, because the fatal form needs a function returning void. A line
      // without the prefix is reported and then kept unchanged.
      EXPECT_TRUE(std::regex_search(line, prefix)) << line;
      stripped.push_back(std::regex_replace(line, prefix, ""));
    }
    return stripped;
  }

  std::vector<std::string> lines;
  hostkit::SystemLog::Sink previousSink;
  std::shared_ptr<sdk::internal::core::log::Printer> previousPrinter;
  const Log::Level* previousLevel = nullptr;
};

TEST_F(SystemLogTest, ANativeLineCarriesLevelTagMethodAndMessageAfterTheSystemLogPrefix) {
  LogHelper::setLogLevel(Log::Level::DEBUG);
  TellovantLog::logWithLevel(
      TellovantLogLevel::Debug, "ShopAppDelegate",
      "application:openURL:sourceApplication:annotation:", "App was opened using app = [%@], url = [%@]",
      "com.apple.mobilesafari", "shop://invite?tello_vant_id=9");
  EXPECT_EQ(messages(),
            std::vector<std::string>{"[DEBUG] Tellovant_[iOS - ShopAppDelegate]: "
                                     "[application:openURL:sourceApplication:annotation:] - App was opened using app = "
                                     "[com.apple.mobilesafari], url = [shop://invite?tello_vant_id=9]"});
}

TEST_F(SystemLogTest, CoreLinesPassThroughThePrinterWithTheirArgumentsAndPlainTextVerbatim) {
  LogHelper::setLogLevel(Log::Level::WARN);
  // Made after the level is set to WARN, so the debug call below is dropped and three of the four
  // calls print.
  auto logger = TvLog::create(std::string("PrinterCheck"));
  logger->warn("Retry %d of %s", 2, "init");
  // With no arguments the text isn't treated as a format, so the percent sign and the %s come out
  // as written.
  logger->warn("100% sure, %s stays");
  logger->debug("not printed at WARN");
  logger->error("boom");
  EXPECT_EQ(messages(), (std::vector<std::string>{"[WARN] Tellovant_PrinterCheck: Retry 2 of init",
                                                  "[WARN] Tellovant_PrinterCheck: 100% sure, %s stays",
                                                  "[ERROR] Tellovant_PrinterCheck: boom"}));
}

TEST(FormatWithArrayTest, AtMostElevenArgumentsAreAppliedAndMissingOnesAreEmpty) {
  std::vector<LogArg> twelve;
  for (int i = 1; i <= 12; ++i) twelve.emplace_back(i);
  std::string format;
  for (int i = 0; i < 12; ++i) format += "%@,";
  // Twelve values meet twelve placeholders: eleven are filled and the twelfth turns into nothing,
  // which leaves two commas at the end.
  EXPECT_EQ(stringWithFormatArray(format, twelve), "1,2,3,4,5,6,7,8,9,10,11,,");
  const std::vector<LogArg> one{LogArg("a")};
  // The one value goes to %s, %d finds none left and becomes empty, %% gives a percent sign, %x
  // stays as it is and %n becomes a line break.
  EXPECT_EQ(stringWithFormatArray("%s-%d-%% %x%n", one), "a--% %x\n");
}

TEST_F(SystemLogTest, NativeLoggersAreKeptPerClassAndAnUnknownLevelPrintsNothing) {
  EXPECT_EQ(TellovantLog::loggerForClassName("KeptClass"), TellovantLog::loggerForClassName("KeptClass"));
  EXPECT_EQ(TellovantLog::loggerForClassName("KeptClass")->tag(), "Tellovant_[iOS - KeptClass]");
  // Neither a number that is no level nor a missing level may fall back to a default, or a line
  // would reach the sink.
  TellovantLog::logWithLevel(9u, "KeptClass", "method", "never");
  TellovantLog::logWithLevel(std::optional<unsigned>(), "KeptClass", std::optional<std::string>("never"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SystemLogTest, DebugModeFromTheAppsSettingsOpensEveryLevelForLoggersMadeAfterwards) {
  LogHelper::setLogLevel(Log::Level::WARN);
  {
    // Each block has its own app container, so the helper reads false first and true afterwards.
    // False must keep debug lines hidden, true must let them through.
    test_support::TemporaryAppContainer app({{"tellovant.sdk.DebugMode", false}});
    TellovantDebugModeHelper::setDebugMode();
    auto quiet = TvLog::create(std::string("QuietAfterSettings"));
    quiet->debug("hidden");
    quiet->warn("shown");
  }
  {
    test_support::TemporaryAppContainer app({{"tellovant.sdk.DebugMode", true}});
    TellovantDebugModeHelper::setDebugMode();
    auto loud = TvLog::create(std::string("LoudAfterSettings"));
    loud->debug("details");
  }
  EXPECT_EQ(messages(), (std::vector<std::string>{"[WARN] Tellovant_QuietAfterSettings: shown",
                                                  "[DEBUG] Tellovant_LoudAfterSettings: details"}));
}

}  // namespace tellovant_log_test

// A test program's recording of log lines: one InjectionRecordingLogPrinter per program, installed as
// the platform printer at DEBUG level by a gtest Environment before any test runs, so the loggers under
// test (which copy the level and printer when first used) write into it. Register it once per program:
//   const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogRecordingEnvironment);
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sdk/internal/core/log/log_helper.h"
#include "tests/support/injection_recording_log_printer.h"

namespace tellovant::test_support {

// The program's recording printer.
inline const std::shared_ptr<InjectionRecordingLogPrinter>& recordingLogPrinter() {
  static const auto instance = std::make_shared<InjectionRecordingLogPrinter>();
  return instance;
}

// Sets the log level to DEBUG and installs recordingLogPrinter() before the first test.
class LogRecordingEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    sdk::internal::core::log::LogHelper::setLogLevel(sdk::internal::core::log::Log::Level::DEBUG);
    sdk::internal::core::log::LogHelper::setPlatformLogPrinter(recordingLogPrinter());
  }
};

}  // namespace tellovant::test_support

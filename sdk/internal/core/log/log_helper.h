// The two global logging settings that every new logger copies: the level (default WARN) and the
// printer (default ConsoleLogPrinter). A change reaches only loggers created afterwards. Thread-safe.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "sdk/internal/core/log/log.h"
#include "sdk/internal/core/log/printer.h"

namespace tellovant::sdk::internal::core::log {

class LogHelper {
 public:
  LogHelper() = delete;

  static const Log::Level& DEFAULT_LOG_LEVEL() { return Log::Level::WARN; }

  static void setLogLevel(const Log::Level& level);
  static const Log::Level& getLogLevel();
  static void setPlatformLogPrinter(std::shared_ptr<Printer> printer);
  static std::shared_ptr<Printer> getPlatformLogPrinter();

  // What the error's printStackTrace writes (the filtered trace for a TellovantException).
  static std::string getStackTraceString(const std::exception_ptr& error);
};

}  // namespace tellovant::sdk::internal::core::log

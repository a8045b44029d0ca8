// The core's default printer: ERROR lines to the standard error stream, all others to the standard
// output, each written whole.
#pragma once

#include "sdk/internal/core/log/printer.h"

namespace tellovant::sdk::internal::core::log {

class ConsoleLogPrinter final : public Printer {
 public:
  void print(const Log::Level& level, const std::string& tag, const std::string& format,
             std::span<const LogArg> args) override;

  // "[LEVEL] tag: message".
  static std::string formatMessage(const Log::Level& level, const std::string& tag,
                                   const std::string& format, std::span<const LogArg> args);
};

}  // namespace tellovant::sdk::internal::core::log

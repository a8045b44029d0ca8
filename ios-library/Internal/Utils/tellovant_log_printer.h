// The platform's printer of log lines: every line of every level goes to the system log
// (hostkit::SystemLog) as "[LEVEL] tag: message". The message is the format applied to at most eleven
// arguments (stringWithFormatArray). Stateless; thread-safe.
#pragma once

#include <span>
#include <string>

#include "sdk/internal/core/log/printer.h"

namespace tellovant::ios {

class TellovantLogPrinter final : public sdk::internal::core::log::Printer {
 public:
  void print(const sdk::internal::core::log::Log::Level& level, const std::string& tag, const std::string& format,
             std::span<const sdk::internal::core::log::LogArg> args) override;
};

}  // namespace tellovant::ios

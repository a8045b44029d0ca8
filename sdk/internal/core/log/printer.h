// Formats a log message and writes it as one line. Implementations must be safe to call from any thread.
#pragma once

#include <span>
#include <string>

#include "sdk/internal/core/log/log.h"

namespace tellovant::sdk::internal::core::log {

class Printer {
 public:
  virtual ~Printer() = default;
  // Formats `format` with `args` and writes "[LEVEL] tag: message". May throw on a bad format.
  virtual void print(const Log::Level& level, const std::string& tag, const std::string& format,
                     std::span<const LogArg> args) = 0;
};

}  // namespace tellovant::sdk::internal::core::log

// A log Printer that keeps every formatted line ("[LEVEL] tag: message") in memory. Install it with
// LogHelper::setPlatformLogPrinter before the loggers under test are first used (they copy the printer
// when they are made). Thread-safe; waitForLine lets a test wait for a line logged on another thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/core/log/log_arg.h"
#include "sdk/internal/core/log/printer.h"

namespace tellovant::test_support {

class InjectionRecordingLogPrinter final : public sdk::internal::core::log::Printer {
 public:
  void print(const sdk::internal::core::log::Log::Level& level, const std::string& tag,
             const std::string& format, std::span<const sdk::internal::core::log::LogArg> args) override {
    std::string line = "[" + std::string(level.name()) + "] " + tag + ": " +
                       sdk::internal::core::log::formatLogMessage(format, args);
    {
      std::lock_guard guard(lock_);
      lines_.push_back(std::move(line));
    }
    added_.notify_all();
  }

  std::vector<std::string> lines() const {
    std::lock_guard guard(lock_);
    return lines_;
  }
  // Waits until a line holding `text` was printed, at most `timeout`; answers whether one was.
  bool waitForLine(std::string_view text, std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return added_.wait_for(guard, timeout, [&] {
      for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }
  void clear() {
    std::lock_guard guard(lock_);
    lines_.clear();
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable added_;
  std::vector<std::string> lines_;
};

}  // namespace tellovant::test_support

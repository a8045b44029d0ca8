/*
 * Keeps the process-wide level and printer in one object made on first use. The level is an atomic
 * pointer and the printer a shared pointer under a mutex. Each is read and replaced on its own, so
 * a logger made during a change of both may get one old and one new.
 */
#include "sdk/internal/core/log/log_helper.h"

#include <atomic>
#include <mutex>
#include <sstream>

#include "sdk/internal/core/log/console_log_printer.h"

namespace tellovant::sdk::internal::core::log {

namespace {

struct Settings {
  std::atomic<const Log::Level*> level{&Log::Level::WARN};
  std::mutex printerLock;
  std::shared_ptr<Printer> printer = std::make_shared<ConsoleLogPrinter>();
};

Settings& settings() {
  // Never destroyed: library threads may still log while the process exits.
  static auto* const instance = new Settings();
  return *instance;
}

}  // namespace

// Stores the address, not a copy: pass one of the Level constants, which outlive every logger that
// keeps the pointer.
void LogHelper::setLogLevel(const Log::Level& level) { settings().level.store(&level); }

const Log::Level& LogHelper::getLogLevel() { return *settings().level.load(); }

void LogHelper::setPlatformLogPrinter(std::shared_ptr<Printer> printer) {
  auto& s = settings();
  std::lock_guard<std::mutex> hold(s.printerLock);
  s.printer = std::move(printer);
}

std::shared_ptr<Printer> LogHelper::getPlatformLogPrinter() {
  auto& s = settings();
  std::lock_guard<std::mutex> hold(s.printerLock);
  // The copy is made under the lock and keeps the printer alive for its holder after another one
  // is set.
  return s.printer;
}

std::string LogHelper::getStackTraceString(const std::exception_ptr& error) {
  std::ostringstream out;
  exception::printStackTraceOf(error, out);
  return out.str();
}

}  // namespace tellovant::sdk::internal::core::log

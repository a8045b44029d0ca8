/*
 * Sends the platform layer's log lines to core loggers, one per class name, found in a map that
 * lives as long as the process. A formatted line passes through logFormatted, then logWithLevel,
 * which asks loggerForClassName for the logger and prints through it.
 */
#include "ios-library/Internal/Utils/tellovant_log.h"

#include <map>
#include <mutex>

#include "ios-library/Internal/Extensions/format_with_array.h"

namespace tellovant::ios {

namespace {

using sdk::internal::core::log::Log;
using sdk::internal::core::log::TvLog;

struct Loggers {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<TvLog>, std::less<>> byKey;  // guarded by lock
};

Loggers& loggers() {
  // Leaked on purpose, so that code logging during static destruction at exit still finds a live
  // map and lock.
  static auto& instance = *new Loggers();  // never destroyed
  return instance;
}

}  // namespace

std::shared_ptr<TvLog> TellovantLog::loggerForClassName(std::string_view className) {
  std::string key = "[iOS - " + std::string(className) + "]";
  auto& all = loggers();
  std::lock_guard hold(all.lock);
  auto found = all.byKey.find(key);
  if (found != all.byKey.end()) return found->second;
  // Made while the lock is held, so two threads logging first for the same class end up sharing
  // one logger.
  auto logger = TvLog::create(key);
  all.byKey.emplace(std::move(key), logger);
  return logger;
}

void TellovantLog::logWithLevel(std::optional<unsigned> level, std::string_view className,
                                const std::optional<std::string>& message) {
  const Log::Level* known = level ? Log::Level::fromOrdinal(static_cast<int>(*level)) : nullptr;
  if (known == nullptr) return;
  loggerForClassName(className)->log(*known, message);
}

void TellovantLog::logFormatted(unsigned level, std::string_view className, std::string_view methodName,
                                std::string_view format, std::span<const sdk::internal::core::log::LogArg> arguments) {
  // Tested before formatting, so that a line bound to be dropped costs no formatting.
  if (Log::Level::fromOrdinal(static_cast<int>(level)) == nullptr) return;
  std::string message = "[";
  message.append(methodName).append("] - ").append(stringWithFormatArray(format, arguments, arguments.size()));
  logWithLevel(level, className, std::optional<std::string>(std::move(message)));
}

}  // namespace tellovant::ios

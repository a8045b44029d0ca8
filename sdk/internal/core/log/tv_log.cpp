/*
 * Filters messages by level and passes the rest to the printer. The log overloads build on each
 * other: an error becomes plain text, plain text becomes an escaped format, and formats go to
 * print. There, whatever the printer throws is caught, so a bad format costs the line and does not
 * reach the caller.
 */
#include "sdk/internal/core/log/tv_log.h"

#include <cstdio>

#include "sdk/internal/core/log/log_helper.h"

namespace tellovant::sdk::internal::core::log {

std::shared_ptr<TvLog> TvLog::create(const std::optional<std::string>& tag) {
  if (!tag || tag->empty()) {
    throw exception::IllegalArgumentException(std::string("Can not create log with null or empty tag"));
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<TvLog>(
      new TvLog(TAG_PREFIX + *tag, LogHelper::getLogLevel(), LogHelper::getPlatformLogPrinter()));
}

TvLog::TvLog(std::string tag, const Level& level, std::shared_ptr<Printer> printer)
    : tag_(std::move(tag)), level_(&level), printer_(std::move(printer)) {}

void TvLog::log(const Level& level, const std::optional<std::string>& message) {
  // At level WARN (200), ERROR (100) and WARN pass, while INFO (300) returns before any escaping
  // is done.
  if (!isLogAllowed(level)) return;
  // A plain message is outside text, never a format: print it verbatim.
  print(level, escapeLogFormat(message.value_or("null")), {});
}

void TvLog::log(const Level& level, const std::optional<std::string>& format,
                std::span<const LogArg> args) {
  if (!isLogAllowed(level)) return;
  print(level, format.value_or("null"), args);
}

void TvLog::log(const Level& level, const std::exception_ptr& error) {
  std::optional<std::string> text;
  if (error) {
    text = exception::messageOf(error).value_or("null") + "\n" + LogHelper::getStackTraceString(error);
  }
  // The plain-text overload checks the level and escapes any '%' in the error's message; without
  // an error, text is still empty and prints as "null".
  log(level, text);
}

void TvLog::print(const Level& level, const std::string& format, std::span<const LogArg> args) {
  try {
    // With a null printer the message is dropped silently.
    if (printer_) printer_->print(level, tag_, format, args);
  } catch (...) {
    std::string report = "Failed to print a log line of " + tag_ + ": " +
                         LogHelper::getStackTraceString(std::current_exception());
    // Written directly, since logging the failure through this logger would call the same printer
    // again.
    std::fwrite(report.data(), 1, report.size(), stderr);
  }
}

}  // namespace tellovant::sdk::internal::core::log

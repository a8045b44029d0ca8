/*
 * Builds each log line completely in memory, message formatting included, before any output, so a
 * format that throws leaves nothing half-written.
 */
#include "sdk/internal/core/log/console_log_printer.h"

#include <cstdio>

namespace tellovant::sdk::internal::core::log {

std::string ConsoleLogPrinter::formatMessage(const Log::Level& level, const std::string& tag,
                                             const std::string& format, std::span<const LogArg> args) {
  std::string line = "[";
  line.append(level.name()).append("] ").append(tag).append(": ").append(formatLogMessage(format, args));
  return line;
}

void ConsoleLogPrinter::print(const Log::Level& level, const std::string& tag, const std::string& format,
                              std::span<const LogArg> args) {
  std::string line = formatMessage(level, tag, format, args) + "\n";
  // One fwrite per line, so lines from several threads do not interleave.
  std::FILE* stream = level == Log::Level::ERROR ? stderr : stdout;
  // The length comes from the string, so a message with an embedded NUL byte is still written
  // whole.
  std::fwrite(line.data(), 1, line.size(), stream);
  // stdout may be buffered; the flush gets the line out even if the process dies right afterwards.
  std::fflush(stream);
}

}  // namespace tellovant::sdk::internal::core::log

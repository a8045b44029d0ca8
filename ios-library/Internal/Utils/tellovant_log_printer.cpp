/*
 * Builds the whole line before the single call to the system log. Tag "T" and message "m" at a
 * level named "WARN" give "[WARN] T: m".
 */
#include "ios-library/Internal/Utils/tellovant_log_printer.h"

#include "hostkit/system_log.h"
#include "ios-library/Internal/Extensions/format_with_array.h"

namespace tellovant::ios {

void TellovantLogPrinter::print(const sdk::internal::core::log::Log::Level& level, const std::string& tag,
                                const std::string& format, std::span<const sdk::internal::core::log::LogArg> args) {
  std::string line = "[";
  line.append(level.name()).append("] ").append(tag).append(": ").append(stringWithFormatArray(format, args));
  hostkit::SystemLog::log(line);
}

}  // namespace tellovant::ios

#include "ios-library/Internal/Utils/tellovant_log_printer.h"

#include "hostkit/system_log.h"
#include "ios-library/Internal/Extensions/format_with_array.h"

namespace tellovant::ios {

void TellovantLogPrinter::print(const sdk::internal::core::log::Log::Level& level, const std::string& tag,
                                const std::string& format, std::span<const sdk::internal::core::log::LogArg> args) {
  hostkit::SystemLog::log("[" + std::string(level.name()) + "] " + tag + ": " + stringWithFormatArray(format, args));
}

}  // namespace tellovant::ios

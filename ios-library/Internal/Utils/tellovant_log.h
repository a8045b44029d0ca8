// The platform layer's own logging: its classes log through the core's loggers, so that one level
// setting governs every line of the library. Each class gets one logger, tagged with the core's prefix
// and "[iOS - <class name>]", made on its first line and kept for the process (it keeps the level and
// printer in force when it was made). A formatted line reads "[<method>] - <message>".
//
//   TellovantLog::log<TellovantIosLinkHandler>(TellovantLogLevel::Error, "openUrl", "Invalid URL: %s", text);
//
// Thread-safe: the map of loggers is guarded by a lock; lines are printed outside it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sdk/internal/core/log/log_arg.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::ios {

// Log levels by ordinal, as the core orders them.
struct TellovantLogLevel {
  TellovantLogLevel() = delete;
  static constexpr unsigned Off = 0;
  static constexpr unsigned Error = 1;
  static constexpr unsigned Warn = 2;
  static constexpr unsigned Info = 3;
  static constexpr unsigned Debug = 4;
  static constexpr unsigned All = 5;
};

class TellovantLog {
 public:
  TellovantLog() = delete;

  // Formats `format` ("%@", "%s", "%d") with `arguments` and logs "[<methodName>] - <message>" at the
  // level of that ordinal through the logger of `className`. An ordinal outside 0 to 5 names no level:
  // the line is dropped.
  template <class... A>
  static void logWithLevel(unsigned level, std::string_view className, std::string_view methodName,
                           std::string_view format, const A&... arguments) {
    if constexpr (sizeof...(A) == 0) {
      logFormatted(level, className, methodName, format, {});
    } else {
      const sdk::internal::core::log::LogArg list[] = {sdk::internal::core::log::LogArg(arguments)...};
      logFormatted(level, className, methodName, format, list);
    }
  }
  // The same, with the simple name of class T.
  template <class T, class... A>
  static void log(unsigned level, std::string_view methodName, std::string_view format, const A&... arguments) {
    logWithLevel(level, sdk::internal::core::util::simpleName<T>(), methodName, format, arguments...);
  }
  // Logs `message` as it is (never as a format) at the level of that ordinal; absent prints "null".
  static void logWithLevel(std::optional<unsigned> level, std::string_view className,
                           const std::optional<std::string>& message);

  // The logger of `className`, made on first use.
  static std::shared_ptr<sdk::internal::core::log::TvLog> loggerForClassName(std::string_view className);

 private:
  static void logFormatted(unsigned level, std::string_view className, std::string_view methodName,
                           std::string_view format, std::span<const sdk::internal::core::log::LogArg> arguments);
};

}  // namespace tellovant::ios

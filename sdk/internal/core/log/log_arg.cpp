/*
 * Expands a log format in one left-to-right pass, and doubles percent signs in text that has to
 * survive that pass unchanged.
 */
#include "sdk/internal/core/log/log_arg.h"

namespace tellovant::sdk::internal::core::log {

std::string formatLogMessage(std::string_view format, std::span<const LogArg> args) {
  std::string out;
  out.reserve(format.size());
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // A '%' that ends the format has no conversion character; stopping here keeps the ++i below in
    // bounds.
    if (i + 1 >= format.size()) throw LogFormatError(std::string("Unknown format conversion: '%'"));
    char conversion = format[++i];
    switch (conversion) {
      case '%':
        out += '%';
        break;
      case 'n':
        out += '\n';
        break;
      case 's':
      case 'd': {
        if (next >= args.size()) {
          throw LogFormatError("Format specifier '%" + std::string(1, conversion) + "' has no argument");
        }
        // Only "%s" and "%d" use up an argument: "%d%% of %s" with 50 and "x" gives "50% of x".
        const LogArg& arg = args[next++];
        // An argument counts as an integer only if built directly from one; a bool, a char, the
        // text "7" or an optional holding 7 fails "%d".
        if (conversion == 'd' && !arg.integer()) {
          throw LogFormatError("d != " + arg.text());
        }
        out += arg.text();
        break;
      }
      default:
        throw LogFormatError("Unknown format conversion: '" + std::string(1, conversion) + "'");
    }
  }
  return out;
}

std::string escapeLogFormat(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace tellovant::sdk::internal::core::log

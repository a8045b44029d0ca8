/*
 * Walks the format once, copying plain characters and filling each placeholder with the next
 * argument's text.
 */
#include "ios-library/Internal/Extensions/format_with_array.h"

#include <algorithm>

namespace tellovant::ios {

std::string stringWithFormatArray(std::string_view format, std::span<const sdk::internal::core::log::LogArg> arguments,
                                  size_t maxArguments) {
  const size_t usable = std::min(arguments.size(), maxArguments);
  std::string text;
  text.reserve(format.size());
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 == format.size()) {
      text += c;
      continue;
    }
    const char specifier = format[i + 1];
    switch (specifier) {
      case '@':
      case 's':
      case 'd':
        // The index advances even when no argument is left, so "%s-%d" with the single argument
        // "a" gives "a-".
        if (next < usable) text += arguments[next].text();
        ++next;
        ++i;
        break;
      case '%':
        text += '%';
        ++i;
        break;
      case 'n':
        text += '\n';
        ++i;
        break;
      // Only the percent sign is copied here; the next pass copies the character after it, so "%x"
      // stays "%x".
      default:
        text += c;
    }
  }
  return text;
}

}  // namespace tellovant::ios

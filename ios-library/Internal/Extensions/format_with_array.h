// Formats a log message of the platform layer from a format and an argument list. The format knows
// "%@", "%s" and "%d" (each takes the next argument's text form), "%%" (a percent sign) and "%n" (a line
// feed); any other "%" sequence stays as written, so no text can make the formatter read what is not
// there. Stateless; thread-safe.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "sdk/internal/core/log/log_arg.h"

namespace tellovant::ios {

// The most arguments the platform printer applies to one format.
inline constexpr size_t kMaxFormatArguments = 11;

// `format` applied to the first `maxArguments` of `arguments`; a placeholder past them, or past the
// end of the list, takes an empty value.
std::string stringWithFormatArray(std::string_view format, std::span<const sdk::internal::core::log::LogArg> arguments,
                                  size_t maxArguments = kMaxFormatArguments);

}  // namespace tellovant::ios

/*
 * Each raising check returns quietly while its condition holds; when it is false, the message goes
 * through toMessage into an exception whose type tells which kind of check failed.
 */
#include "sdk/internal/core/util/check.h"

#include <string>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::util {

namespace {
// Absent stays absent instead of becoming an empty text. The copy frees the exception from the
// lifetime of the caller's characters.
std::optional<std::string> toMessage(std::optional<std::string_view> message) {
  if (!message) return std::nullopt;
  return std::string(*message);
}
}  // namespace

bool Check::notEmpty(std::optional<std::string_view> text) {
  // Has to come first: reading through an absent optional below would be undefined behaviour.
  Argument::is(text.has_value(), "Don't forget to check if argument is not null before empty check");
  return !text->empty();
}

void Check::Argument::is(bool condition, std::optional<std::string_view> message) {
  if (!condition) throw exception::IllegalArgumentException(toMessage(message));
}

void Check::State::is(bool condition, std::optional<std::string_view> message) {
  if (!condition) throw exception::IllegalStateException(toMessage(message));
}

void Check::Connection::isAvailable(bool condition, std::optional<std::string_view> message) {
  if (!condition) throw TellovantException(ErrorCode::NO_INTERNET, toMessage(message));
}

}  // namespace tellovant::sdk::internal::core::util

/*
 * Keeps the application's description and reads typed settings out of its text properties. Both
 * typed getters go through find(), so a missing key gives the caller's default, while a present
 * but unsuitable value never does: the integer getter throws and the boolean one answers false.
 */
#include "sdk/internal/core/application_info.h"

#include <charconv>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core {

ApplicationInfo::ApplicationInfo(std::optional<std::string> appName, std::optional<std::string> avatarUrl,
                                 std::optional<Properties> properties)
    : appName_(std::move(appName)),
      avatarUrl_(std::move(avatarUrl)),
      properties_(properties ? std::move(*properties) : Properties{}) {}

// The pointer leads into properties_, so it is good only while this object lives and its map is
// unchanged.
const std::string* ApplicationInfo::find(std::string_view key) const {
  auto entry = properties_.find(std::string(key));
  return entry == properties_.end() ? nullptr : &entry->second;
}

int32_t ApplicationInfo::getIntProperty(std::string_view key, int32_t defaultValue) const {
  const std::string* text = find(key);
  if (text == nullptr) return defaultValue;
  // "+5" is parsed as "5"; "+-5" and a lone "+" keep their plus and so fail below.
  std::string_view digits = *text;
  // from_chars takes a leading '-' but not a '+'.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end test rejects trailing text such as "12x", and the error test rejects "2147483648", one
  // above the int32_t maximum.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw exception::IllegalArgumentException("For input string: \"" + *text + "\"");
  }
  return value;
}

bool ApplicationInfo::getBoolProperty(std::string_view key, bool defaultValue) const {
  const std::string* text = find(key);
  if (text == nullptr) return defaultValue;
  // "1", "yes" and an empty value all give false here, even when defaultValue is true.
  if (text->size() != 4) return false;
  constexpr std::string_view TRUE = "true";
  for (size_t i = 0; i < 4; ++i) {
    char c = (*text)[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != TRUE[i]) return false;
  }
  return true;
}

}  // namespace tellovant::sdk::internal::core

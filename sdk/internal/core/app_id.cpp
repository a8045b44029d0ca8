/*
 * Turns the caller's text into an app id by measuring it: the constructor first rules out absent
 * and empty text, then takes the key path or the plain id path. Both paths end in value_, which
 * hashCode() and equality rest on.
 */
#include "sdk/internal/core/app_id.h"

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::internal::core {

using util::Check;
using util::Unicode;

namespace {
constexpr std::string_view EMPTY_MESSAGE = "Tellovant appId may not be empty.";
}

AppId::AppId(std::optional<std::string_view> value) {
  Check::Argument::is(Check::notNull(value), "Tellovant appId may not be null.");
  Check::Argument::is(Check::notEmpty(value), EMPTY_MESSAGE);
  if (isAppKey(*value)) {
    value_ = extractAppIdFromAppKey(*value);
  } else {
    // isAppId sets no lower bound; the empty check above does. A plain id keeps its leading zeros:
    // "007" stays "007".
    Check::Argument::is(isAppId(*value),
                        "Tellovant appId must be less than or equal to 20 symbols or exactly 40 symbols.");
    value_ = std::string(*value);
  }
}

uint32_t AppId::hashCode() const { return Unicode::hashCode(value_); }

bool AppId::isAppKey(std::string_view text) { return Unicode::utf16Length(text) == APP_KEY_VALID_LENGTH; }

bool AppId::isAppId(std::string_view text) { return Unicode::utf16Length(text) <= APP_ID_MAX_LENGTH; }

std::string AppId::extractAppIdFromAppKey(std::string_view appKey) {
  // Unit 40 - 20 = 20 is turned into a byte offset, which is larger than 20 when the first half
  // holds non-ASCII characters.
  const size_t start = Unicode::byteOffsetOfUtf16Unit(appKey, APP_KEY_VALID_LENGTH - APP_ID_MAX_LENGTH);
  // The id part of a key can not begin in the middle of a character.
  Check::Argument::is(start != Unicode::npos,
                      "Tellovant appId must be less than or equal to 20 symbols or exactly 40 symbols.");
  // For example, an id part of "00000000000000012345" becomes "12345".
  std::string_view id = appKey.substr(start);
  while (!id.empty() && id.front() == '0') id.remove_prefix(1);
  // A key whose id part is all zeros would give an empty id.
  Check::Argument::is(!id.empty(), EMPTY_MESSAGE);
  return std::string(id);
}

}  // namespace tellovant::sdk::internal::core

/*
 * Narrows a tag to a supported code by trying an exact match, then the alias table, then the
 * two-character prefix, and raises when all three miss. The checks on presence and length run
 * before these steps.
 */
#include "sdk/internal/l10n/language_code_validator.h"

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/unicode.h"
#include "sdk/internal/l10n/localization_utils.h"

namespace tellovant::sdk::internal::l10n {

namespace {

using core::util::Check;
using core::util::Unicode;

// Both bounds are inclusive: "en" (2 units) and "zh-Hans" (7 units) pass.
bool isLanguageCodeLengthValid(std::string_view code) {
  const size_t length = Unicode::utf16Length(code);
  return length >= LanguageCodeValidator::MIN_LANGUAGE_CODE_LENGTH &&
         length <= LanguageCodeValidator::MAX_LANGUAGE_CODE_LENGTH;
}

// The code's first two characters when they form a supported code. A prefix that would end inside a
// surrogate pair is no code.
std::optional<std::string> getFromFallbackLanguageCodesTrimmed(std::string_view code) {
  // The count is in UTF-16 units but substr needs bytes, hence the conversion; "pt-BR" gives
  // offset 2 and the prefix "pt".
  const size_t end = Unicode::byteOffsetOfUtf16Unit(code, LanguageCodeValidator::ISO_LANGUAGE_CODE_LENGTH);
  if (end == Unicode::npos) return std::nullopt;
  const std::string_view prefix = code.substr(0, end);
  if (!LocalizationUtils::isLanguageCodeDirectlySupported(prefix)) return std::nullopt;
  return std::string(prefix);
}

}  // namespace

std::string LanguageCodeValidator::validate(const std::optional<std::string>& code) {
  // Must stay first, because the lines below dereference the optional.
  Check::Argument::is(Check::notNullOrEmpty(code), "Language code cannot be null or empty");
  Check::Argument::is(isLanguageCodeLengthValid(*code),
                      "Invalid language code length, can't be shorter than " +
                          std::to_string(MIN_LANGUAGE_CODE_LENGTH) + " and longer than " +
                          std::to_string(MAX_LANGUAGE_CODE_LENGTH));
  if (LocalizationUtils::isLanguageCodeDirectlySupported(*code)) return *code;
  // Aliases are tried on the whole tag before it is cut: "zh-TW" gives "zh-Hant" here, while its
  // first two characters would no longer tell it from "zh-CN".
  if (const auto fallback = LocalizationUtils::findFallbackLanguageCode(*code)) return std::string(*fallback);
  if (auto trimmed = getFromFallbackLanguageCodesTrimmed(*code)) return std::move(*trimmed);
  throw core::exception::IllegalArgumentException("Language code " + *code + " is not valid");
}

}  // namespace tellovant::sdk::internal::l10n

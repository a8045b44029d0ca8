/*
 * Wraps LanguageCodeValidator so that a refused tag yields the default language instead of an
 * exception.
 */
#include "sdk/internal/l10n/validate_language_code_func.h"

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/l10n/language_code_validator.h"
#include "sdk/language_codes.h"

namespace tellovant::sdk::internal::l10n {

namespace {

core::log::Log& logger() {
  return core::log::TvLog::of<ValidateLanguageCodeFunc>();
}

}  // namespace

std::string ValidateLanguageCodeFunc::call(std::optional<std::string> code) {
  try {
    return LanguageCodeValidator::validate(code);
  } catch (const core::exception::IllegalArgumentException&) {
    // Absent, empty, badly sized and unmatched tags all end here, as the validator raises one type
    // for them; "e", a single character, gives "en".
    logger().debug("Returning default language %s", std::string(LanguageCodes::DEFAULT_LANGUAGE));
    return std::string(LanguageCodes::DEFAULT_LANGUAGE);
  }
}

}  // namespace tellovant::sdk::internal::l10n

// The start-up step that maps the device's language tag to a supported code (LanguageCodeValidator),
// falling back to the default language, "en", when the tag cannot be mapped; it never fails. Stateless;
// safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::internal::l10n {

class ValidateLanguageCodeFunc : public functional::Func1<std::optional<std::string>, std::string> {
 public:
  // The supported code for `code`, or "en" (logged at debug level) when there is none.
  std::string call(std::optional<std::string> code) override;
};

}  // namespace tellovant::sdk::internal::l10n

/*
 * Looks up the user's language code and writes it into the content it was given, which it returns
 * for the next step.
 */
#include "sdk/activities/set_content_language_func.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::activities {

std::shared_ptr<ActivityPostContentInternal> SetContentLanguageFunc::call(
    std::shared_ptr<ActivityPostContentInternal> content) {
  using internal::core::exception::NullPointerException;
  using internal::core::util::Check;
  if (!localizationRepo_) throw NullPointerException(std::string("localizationRepo can not be null"));
  if (!content) throw NullPointerException(std::string("content can not be null"));
  // Read on each call, so the post carries the language in force when the step runs.
  auto languageCode = localizationRepo_->getUserLanguageCode();
  Check::Argument::is(Check::notNullOrEmpty(languageCode),
                      "Can not call SetContentLanguageFunc with null languageCode");
  // Replaces any language set earlier; a missing code has thrown by now, leaving the old value
  // untouched.
  content->withLanguage(std::move(languageCode));
  return content;
}

}  // namespace tellovant::sdk::activities

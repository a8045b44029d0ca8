/*
 * Validates the code, stores the result and then starts a session update. The order matters: the
 * update is created only once the new language is in the repository.
 */
#include "sdk/internal/l10n/user_set_language_use_case.h"

#include <exception>
#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/l10n/language_code_validator.h"
#include "sdk/usermanagement/update_session_use_case.h"

namespace tellovant::sdk::internal::l10n {

namespace {

core::log::Log& logger() {
  return core::log::TvLog::of<UserSetLanguageUseCase>();
}

}  // namespace

void UserSetLanguageUseCase::execute(const std::optional<std::string>& languageCode) {
  // validate runs before doExecute is entered, so a refused code leaves the stored language as it
  // was.
  doExecute(LanguageCodeValidator::validate(languageCode));
}

void UserSetLanguageUseCase::doExecute(std::string languageCode) {
  if (!localizationAppRepo_) {
    throw core::exception::NullPointerException(std::string("localizationAppRepo can not be null"));
  }
  localizationAppRepo_->setUserLanguageCode(std::move(languageCode));
  // The language is already stored at this point, so an exception let through would make an
  // accepted choice look refused to the host.
  try {
    core::component::InjectorClass::create<usermanagement::UpdateSessionUseCase>()->execute();
  } catch (...) {
    logger().debug("Could not update the session with the new language: %s",
                   core::exception::messageOf(std::current_exception()));
  }
}

}  // namespace tellovant::sdk::internal::l10n

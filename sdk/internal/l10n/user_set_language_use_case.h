// The host's choice of language: maps the code it gives to a supported code, stores it as the user's
// language (which every localised invite text then follows) and sends the new SDK language to the
// server with a session update in the background. The choice lasts until the next initialisation,
// which stores the device's language again. Make it with InjectorClass::create; a new instance per
// call. execute runs on the caller's thread and returns once the update has been started.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/internal/l10n/localization_app_repo.h"

namespace tellovant::sdk::internal::l10n {

class UserSetLanguageUseCase : public core::usecase::UseCase {
 public:
  UserSetLanguageUseCase() = default;

  // Raises the IllegalArgumentException of LanguageCodeValidator::validate for a code that cannot be
  // mapped, before anything is stored or sent. A session update that fails, at once or later, is
  // only logged: the stored code stays.
  void execute(const std::optional<std::string>& languageCode);

  static auto injection() {
    return core::component::describe<UserSetLanguageUseCase>().inject(&UserSetLanguageUseCase::localizationAppRepo_);
  }

 private:
  void doExecute(std::string languageCode);

  std::shared_ptr<LocalizationAppRepo> localizationAppRepo_;  // injected
};

}  // namespace tellovant::sdk::internal::l10n

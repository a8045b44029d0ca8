/*
 * Guards the stored language with a mutex and forwards each new value to the invite texts.
 */
#include "sdk/internal/l10n/localization_app_repo.h"

#include <utility>

#include "sdk/invites/access_helper.h"
#include "sdk/language_codes.h"

namespace tellovant::sdk::internal::l10n {

std::optional<std::string> LocalizationAppRepo::getUserLanguageCode() const {
  std::lock_guard<std::mutex> guard(lock_);
  return currentLanguage_;
}

std::string LocalizationAppRepo::getLanguageOrDefault() const {
  // Takes no lock here: getUserLanguageCode locks, and std::mutex must not be locked twice by one
  // thread.
  return getUserLanguageCode().value_or(std::string(LanguageCodes::DEFAULT_LANGUAGE));
}

void LocalizationAppRepo::setUserLanguageCode(std::optional<std::string> code) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    currentLanguage_ = code;
  }
  // Called after lock_ is released, so AccessHelper never runs under it.
  invites::AccessHelper::setCurrentLanguage(std::move(code));
}

}  // namespace tellovant::sdk::internal::l10n

#include "sdk/internal/l10n/localization_app_repo.h"

#include <utility>

#include "sdk/invites/access_helper.h"

namespace tellovant::sdk::internal::l10n {

std::optional<std::string> LocalizationAppRepo::getUserLanguageCode() const {
  std::lock_guard<std::mutex> guard(lock_);
  return currentLanguage_;
}

void LocalizationAppRepo::setUserLanguageCode(std::optional<std::string> code) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    currentLanguage_ = code;
  }
  invites::AccessHelper::setCurrentLanguage(std::move(code));
}

}  // namespace tellovant::sdk::internal::l10n

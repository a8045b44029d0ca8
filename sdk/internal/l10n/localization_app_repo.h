// The APP-scope holder of the language the SDK uses for the user: one of the supported language codes,
// absent until the first initialisation stores one. Held in memory only. Reads and writes are guarded.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "sdk/internal/core/repository/repository.h"

namespace tellovant::sdk::internal::l10n {

class LocalizationAppRepo : public core::repository::Repository {
 public:
  LocalizationAppRepo() = default;
  LocalizationAppRepo(const LocalizationAppRepo&) = delete;
  LocalizationAppRepo& operator=(const LocalizationAppRepo&) = delete;

  core::repository::RepositoryScope getScope() const override { return core::repository::RepositoryScope::APP; }

  std::optional<std::string> getUserLanguageCode() const;
  // The SDK's current language: the stored code, or "en" (LanguageCodes::DEFAULT_LANGUAGE) while none is.
  std::string getLanguageOrDefault() const;
  // Stores the code and makes it the language every invite text reads (AccessHelper).
  void setUserLanguageCode(std::optional<std::string> code);

 private:
  mutable std::mutex lock_;
  std::optional<std::string> currentLanguage_;  // guarded by lock_
};

}  // namespace tellovant::sdk::internal::l10n

// The UI texts in the language the consumer chooses. The consumer (the sibling UI library) implements
// UserLanguageCodeProvider; Localization asks it for the current language on every call and serves that
// language's LanguageStrings. Each language's table is made on its first request and kept for the
// process; every request for a language returns the same, writable table, so a text the consumer changes
// is what later requests see. The table cache is thread-safe; the texts of a table are not guarded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/sharedl10n/language_strings.h"

namespace tellovant::sdk::sharedl10n {

class Localization {
 public:
  // Tells which language to use; answers one of the 24 supported codes exactly ("en", "pt-br",
  // "zh-Hans"...). Aliases such as "zh" or "pt-BR" are not mapped here.
  class UserLanguageCodeProvider {
   public:
    virtual ~UserLanguageCodeProvider() = default;
    virtual std::string getCurrentLanguageCode() = 0;
  };

  // Raises NullPointerException "languageProvider can't be null" when `provider` is null.
  explicit Localization(std::shared_ptr<UserLanguageCodeProvider> provider);

  // The texts of the provider's current language; raises as forLanguage does.
  LanguageStrings& strings() const;
  // The provider's current code, asked anew on each call.
  std::string getCurrentLanguageCode() const;

  // The table of `code`, made on the first request and the same object afterwards. A code that is not
  // one of the 24 (compared exactly) raises IllegalStateException "No translation strings for " + code.
  // Should making the table fail, the error goes to the error stream and DEFAULT_STRINGS is returned.
  static LanguageStrings& forLanguage(std::string_view code);

  // An English table that never enters the cache: a different object from forLanguage("en").
  static LanguageStrings& DEFAULT_STRINGS();

 private:
  std::shared_ptr<UserLanguageCodeProvider> userLanguageCodeProvider_;  // never null
};

}  // namespace tellovant::sdk::sharedl10n

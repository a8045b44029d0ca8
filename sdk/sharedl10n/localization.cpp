/*
 * Serves one writable LanguageStrings per language code. A request takes the provider's code,
 * finds the constant table in the registry, and returns the cached copy, which is made on first
 * use. The registry is only read once built and needs no lock; the cache is searched and filled
 * under its own. Registry, cache and default table are never freed, so references handed out hold
 * until the process ends.
 */
#include "sdk/sharedl10n/localization.h"

#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/language_codes.h"
#include "sdk/sharedl10n/tables/language_tables.h"

namespace tellovant::sdk::sharedl10n {

using internal::core::exception::IllegalStateException;
using internal::core::exception::NullPointerException;

namespace {

// The tables made so far, by code. Tables are never removed, so references to them stay valid.
struct StringsCache {
  std::mutex lock;
  // std::less<> allows lookup by string_view without building a std::string.
  std::map<std::string, std::unique_ptr<LanguageStrings>, std::less<>> strings;  // guarded by lock
};

StringsCache& cache() {
  static auto& instance = *new StringsCache();  // never destroyed, as the tables below
  return instance;
}

// Each supported code with its constant table.
const std::map<std::string, const LanguageTexts*, std::less<>>& languages() {
  // Built on the first call; the language makes other threads wait until that is done. The keys
  // are exactly the codes forLanguage accepts.
  static const auto& registry = *new std::map<std::string, const LanguageTexts*, std::less<>>{
      {std::string(LanguageCodes::CHINESE_SIMPLIFIED), &tables::zhHans},
      {std::string(LanguageCodes::CHINESE_TRADITIONAL), &tables::zhHant},
      {std::string(LanguageCodes::DANISH), &tables::da},
      {std::string(LanguageCodes::DUTCH), &tables::nl},
      {std::string(LanguageCodes::ENGLISH), &tables::en},
      {std::string(LanguageCodes::FRENCH), &tables::fr},
      {std::string(LanguageCodes::GERMAN), &tables::de},
      {std::string(LanguageCodes::ICELANDIC), &tables::is},
      {std::string(LanguageCodes::INDONESIAN), &tables::idLang},
      {std::string(LanguageCodes::ITALIAN), &tables::it},
      {std::string(LanguageCodes::JAPANESE), &tables::ja},
      {std::string(LanguageCodes::KOREAN), &tables::ko},
      {std::string(LanguageCodes::MALAY), &tables::ms},
      {std::string(LanguageCodes::NORWEGIAN), &tables::nb},
      {std::string(LanguageCodes::POLISH), &tables::pl},
      {std::string(LanguageCodes::PORTUGUESE), &tables::pt},
      {std::string(LanguageCodes::PORTUGUESE_BRAZILLIAN), &tables::ptbr},
      {std::string(LanguageCodes::RUSSIAN), &tables::ru},
      {std::string(LanguageCodes::SPANISH), &tables::es},
      {std::string(LanguageCodes::SWEDISH), &tables::sv},
      {std::string(LanguageCodes::TAGALOG), &tables::tl},
      {std::string(LanguageCodes::TURKISH), &tables::tr},
      {std::string(LanguageCodes::UKRAINIAN), &tables::uk},
      {std::string(LanguageCodes::VIETNAMESE), &tables::vi},
  };
  return registry;
}

}  // namespace

Localization::Localization(std::shared_ptr<UserLanguageCodeProvider> provider)
    : userLanguageCodeProvider_(std::move(provider)) {
  // Tests the member, as the parameter is already moved from.
  if (!userLanguageCodeProvider_) throw NullPointerException("languageProvider can't be null");
}

// The code is a temporary that lives until forLanguage returns; the result refers to the table,
// not to the code.
LanguageStrings& Localization::strings() const { return forLanguage(getCurrentLanguageCode()); }

std::string Localization::getCurrentLanguageCode() const {
  return userLanguageCodeProvider_->getCurrentLanguageCode();
}

// One object for the whole process, so a text changed through the reference shows up for later
// callers.
LanguageStrings& Localization::DEFAULT_STRINGS() {
  static auto& defaults = *new LanguageStrings(tables::en);
  return defaults;
}

LanguageStrings& Localization::forLanguage(std::string_view code) {
  const auto& registry = languages();
  // Looked up before the cache, so an unsupported code never gets an entry there and `entry` can
  // be followed below.
  const auto entry = registry.find(code);
  if (entry == registry.end()) throw IllegalStateException("No translation strings for " + std::string(code));

  StringsCache& strings = cache();
  // Held through both lookup and creation: of two simultaneous first requests for "es", the second
  // finds the first one's table instead of making another.
  std::lock_guard<std::mutex> guard(strings.lock);
  if (const auto cached = strings.strings.find(code); cached != strings.strings.end()) return *cached->second;
  try {
    auto table = std::make_unique<LanguageStrings>(*entry->second);
    // Taken before the move below empties `table`; the object itself stays where it is on the
    // heap.
    LanguageStrings& made = *table;
    strings.strings.emplace(entry->first, std::move(table));
    return made;
  } catch (...) {
    // Nothing was cached, so the next request tries again.
    internal::core::exception::printStackTraceOf(std::current_exception(), std::cerr);
    // The guard is still held here, which is fine because DEFAULT_STRINGS does not take the
    // cache's lock.
    return DEFAULT_STRINGS();
  }
}

}  // namespace tellovant::sdk::sharedl10n

/*
 * Resolves a text from its language map and one process-wide current language. The language is
 * read afresh under its lock at each look-up that the override does not settle, so a language
 * change shows in existing texts without altering them. The maps are shared and const, and are
 * read without a lock.
 */
#include "sdk/invites/localizable_text.h"

#include <mutex>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/unicode.h"
#include "sdk/language_codes.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::util::Unicode;

// The current language, written by the language selection and read by every text on any thread.
struct CurrentLanguage {
  std::mutex lock;
  std::optional<std::string> code;  // guarded by lock
};

CurrentLanguage& currentLanguage() {
  // Left on the heap for good, so a thread still reading texts during process exit never meets a
  // destroyed mutex.
  static auto& instance = *new CurrentLanguage();  // never destroyed
  return instance;
}

// The text under `key`, when the map has it and it is not empty.
const std::string* nonEmpty(const LocalizableText::LanguageMap& map, const std::string& key) {
  // The pointer returned leads into the map itself and is valid only while that map lives.
  const auto found = map.find(key);
  return found == map.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace

LocalizableText::LocalizableText(std::string text)
    : map_(std::make_shared<const LanguageMap>(LanguageMap{{std::string(NON_LOCALIZED_OVERRIDE), std::move(text)}})) {}

LocalizableText::LocalizableText(std::shared_ptr<const LanguageMap> map) : map_(std::move(map)) {}

std::optional<std::string> LocalizableText::getLocalisedString() const {
  if (!map_) throw internal::core::exception::NullPointerException(std::string("The localization map is absent"));
  const std::string* text = nonEmpty(*map_, std::string(NON_LOCALIZED_OVERRIDE));
  if (text == nullptr) {
    if (const auto language = getCurrentLanguage()) text = nonEmpty(*map_, *language);
  }
  if (text == nullptr) {
    // The default language's entry as it stands, empty or not.
    const auto found = map_->find(std::string(LanguageCodes::DEFAULT_LANGUAGE));
    // LocalizableText("") ends here: its sole entry is the empty override and there is no "en"
    // key, so the result is absent, not empty.
    if (found == map_->end()) return std::nullopt;
    text = &found->second;
  }
  return *text;
}

void LocalizableText::setCurrentLanguage(std::optional<std::string> languageCode) {
  auto& current = currentLanguage();
  std::lock_guard guard(current.lock);
  current.code = std::move(languageCode);
}

std::optional<std::string> LocalizableText::getCurrentLanguage() {
  auto& current = currentLanguage();
  std::lock_guard guard(current.lock);
  return current.code;
}

bool LocalizableText::equals(const LocalizableText& other) const {
  // An absent map is unequal to an empty one.
  if (!map_ || !other.map_) return !map_ && !other.map_;
  return *map_ == *other.map_;
}

uint32_t LocalizableText::hashCode() const {
  if (!map_) return 0;
  uint32_t hash = 0;
  // Addition does not depend on order, so equal maps hash alike however they iterate; overflow
  // wraps in unsigned arithmetic.
  for (const auto& [language, text] : *map_) hash += Unicode::hashCode(language) ^ Unicode::hashCode(text);
  return hash;
}

std::string LocalizableText::toString() const {
  // Tested first because getLocalisedString throws on an absent map.
  if (!map_) return "null";
  return getLocalisedString().value_or("null");
}

}  // namespace tellovant::sdk::invites

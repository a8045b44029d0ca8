// A text in several languages: a map from language code to text, in which the key
// NON_LOCALIZED_OVERRIDE holds a text for every language. Channel names, invite subjects and invite
// texts are such texts. getLocalisedString picks the text of the process-wide current language (the
// user's language, set by the language selection through AccessHelper::setCurrentLanguage) with "en"
// as the fallback.
//
// Immutable once built; a text built from a map shares that map, which nobody changes afterwards, so a
// text may be read from any thread. The current language is replaced atomically and read at every call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tellovant::sdk::invites {

class LocalizableText {
 public:
  // Language code to text.
  using LanguageMap = std::unordered_map<std::string, std::string>;

  static constexpr std::string_view NON_LOCALIZED_OVERRIDE = "non_localized_override";

  // One text for every language: a new map holding `text` under NON_LOCALIZED_OVERRIDE.
  explicit LocalizableText(std::string text);
  // Holds `map` itself, not a copy; a null map stays absent.
  explicit LocalizableText(std::shared_ptr<const LanguageMap> map);

  // The override's text when it is not empty; else, with a current language set, that language's text
  // when not empty; else the "en" text; absent when none of these keys is there. Keys match exactly,
  // and a text of blanks counts as present. Raises NullPointerException when the map is absent.
  std::optional<std::string> getLocalisedString() const;
  // The map itself (null when absent).
  const std::shared_ptr<const LanguageMap>& getLocalizationMap() const { return map_; }
  const std::shared_ptr<const LanguageMap>& getRawLocalizedValues() const { return map_; }

  // Replaces the process-wide current language (absent clears it).
  static void setCurrentLanguage(std::optional<std::string> languageCode);
  static std::optional<std::string> getCurrentLanguage();

  // Equal maps (two absent maps are equal).
  bool equals(const LocalizableText& other) const;
  friend bool operator==(const LocalizableText& a, const LocalizableText& b) { return a.equals(b); }
  // The map's Java-style hash (the sum of key hash XOR value hash over the entries), 0 when absent.
  uint32_t hashCode() const;
  // The localised string; "null" when there is none or the map is absent.
  std::string toString() const;

 private:
  std::shared_ptr<const LanguageMap> map_;
};

}  // namespace tellovant::sdk::invites

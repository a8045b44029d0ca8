/*
 * Builds a text from an optional string and reads a text's map, answering null when given nothing.
 */
#include "sdk/invites/localizable_text_access_helper.h"

namespace tellovant::sdk::invites {

std::shared_ptr<LocalizableText> LocalizableTextAccessHelper::newLocalizableText(const std::optional<std::string>& text) {
  // Only a truly empty string is refused; one of blanks still makes a text.
  if (!text || text->empty()) return nullptr;
  return std::make_shared<LocalizableText>(*text);
}

std::shared_ptr<const LocalizableText::LanguageMap> LocalizableTextAccessHelper::getRawLocalizedValues(
    const std::shared_ptr<const LocalizableText>& text) {
  return text ? text->getRawLocalizedValues() : nullptr;
}

}  // namespace tellovant::sdk::invites

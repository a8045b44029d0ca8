// The core's way to make and read LocalizableText beyond its public surface. Static only; thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/invites/localizable_text.h"

namespace tellovant::sdk::invites {

class LocalizableTextAccessHelper {
 public:
  LocalizableTextAccessHelper() = delete;

  // A text holding `text` for every language; null for an absent or empty text (a text of blanks is
  // kept as it is).
  static std::shared_ptr<LocalizableText> newLocalizableText(const std::optional<std::string>& text);
  // The text's language map; null for a null text or an absent map.
  static std::shared_ptr<const LocalizableText::LanguageMap> getRawLocalizedValues(
      const std::shared_ptr<const LocalizableText>& text);
};

}  // namespace tellovant::sdk::invites

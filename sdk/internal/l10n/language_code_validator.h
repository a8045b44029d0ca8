// Maps a language tag, from the device or from the host app, to one of the supported language codes:
// the code itself, the code an alias stands for, or the supported code its first two characters
// spell ("en-US" -> "en", "pt-BR" -> "pt"). Comparisons are exact and case-sensitive; lengths count
// UTF-16 code units. Static only; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::l10n {

class LanguageCodeValidator {
 public:
  LanguageCodeValidator() = delete;

  static constexpr size_t MIN_LANGUAGE_CODE_LENGTH = 2;
  static constexpr size_t MAX_LANGUAGE_CODE_LENGTH = 7;
  // The length of the prefix tried last.
  static constexpr size_t ISO_LANGUAGE_CODE_LENGTH = 2;

  // The supported code for `code`. Raises IllegalArgumentException: "Language code cannot be null or
  // empty"; "Invalid language code length, can't be shorter than 2 and longer than 7" outside 2 to 7
  // characters; "Language code <code> is not valid" when nothing matches.
  static std::string validate(const std::optional<std::string>& code);
};

}  // namespace tellovant::sdk::internal::l10n

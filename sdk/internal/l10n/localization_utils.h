// The languages the SDK can work in and the other tags that stand for some of them. Lookups compare
// exactly and case-sensitively ("EN" and "zh-cn" match nothing). Constants only; thread-safe.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "sdk/language_codes.h"

namespace tellovant::sdk::internal::l10n {

class LocalizationUtils {
 public:
  LocalizationUtils() = delete;

  // The 24 supported codes, in the order LanguageCodes declares them; the default language names the
  // fallback and is not an entry of its own.
  static constexpr auto SUPPORTED_LANGUAGES = [] {
    std::array<std::string_view, LanguageCodes::CONSTANTS.size() - 1> codes{};
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = LanguageCodes::CONSTANTS[i].second;
    return codes;
  }();

  // Whether `code` is one of SUPPORTED_LANGUAGES.
  static bool isLanguageCodeDirectlySupported(std::string_view code);
  // The supported code that `code` is an alias of ("zh-CN" -> "zh-Hans", "zh-HK" -> "zh-Hant"), or
  // absent when it is no alias.
  static std::optional<std::string_view> findFallbackLanguageCode(std::string_view code);
};

}  // namespace tellovant::sdk::internal::l10n

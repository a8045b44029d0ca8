/*
 * Answers both lookups by scanning small constant tables, one of supported codes and one of
 * aliases.
 */
#include "sdk/internal/l10n/localization_utils.h"

#include <algorithm>
#include <span>
#include <utility>

namespace tellovant::sdk::internal::l10n {

namespace {

// Named arrays, because the spans in the table below only point at them.
constexpr std::string_view CHINESE_SIMPLIFIED_ALIASES[] = {"zh", "zh-CN", "zh-SG"};
constexpr std::string_view CHINESE_TRADITIONAL_ALIASES[] = {"zh-TW", "zh-HK"};

// Each supported code with the tags that mean it; no alias stands under two codes.
constexpr std::pair<std::string_view, std::span<const std::string_view>> LANGUAGE_CODE_FALLBACKS[] = {
    {LanguageCodes::CHINESE_SIMPLIFIED, CHINESE_SIMPLIFIED_ALIASES},
    {LanguageCodes::CHINESE_TRADITIONAL, CHINESE_TRADITIONAL_ALIASES},
};

// SUPPORTED_LANGUAGES leaves out the last entry of LanguageCodes::CONSTANTS, so 25 constants must
// give 24 codes ending in Vietnamese; adding a constant stops the build here.
static_assert(LocalizationUtils::SUPPORTED_LANGUAGES.size() == 24);
static_assert(LocalizationUtils::SUPPORTED_LANGUAGES.back() == LanguageCodes::VIETNAMESE);

}  // namespace

bool LocalizationUtils::isLanguageCodeDirectlySupported(std::string_view code) {
  return std::ranges::find(SUPPORTED_LANGUAGES, code) != SUPPORTED_LANGUAGES.end();
}

// The view returned points into the constant table, not into `code`, so it outlives the argument.
std::optional<std::string_view> LocalizationUtils::findFallbackLanguageCode(std::string_view code) {
  for (const auto& [supported, aliases] : LANGUAGE_CODE_FALLBACKS) {
    if (std::ranges::find(aliases, code) != aliases.end()) return supported;
  }
  return std::nullopt;
}

}  // namespace tellovant::sdk::internal::l10n

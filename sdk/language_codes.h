// The languages the library supports, by code, and its default language. all() lists the 24 supported
// codes with display names for the public interface. Constants only; thread-safe.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tellovant::sdk {

struct LanguageCodes {
  LanguageCodes() = delete;

  static constexpr std::string_view CHINESE_SIMPLIFIED = "zh-Hans";
  static constexpr std::string_view CHINESE_TRADITIONAL = "zh-Hant";
  static constexpr std::string_view DANISH = "da";
  static constexpr std::string_view DUTCH = "nl";
  static constexpr std::string_view ENGLISH = "en";
  static constexpr std::string_view FRENCH = "fr";
  static constexpr std::string_view GERMAN = "de";
  static constexpr std::string_view ICELANDIC = "is";
  static constexpr std::string_view INDONESIAN = "id";
  static constexpr std::string_view ITALIAN = "it";
  static constexpr std::string_view JAPANESE = "ja";
  static constexpr std::string_view KOREAN = "ko";
  static constexpr std::string_view MALAY = "ms";
  static constexpr std::string_view NORWEGIAN = "nb";
  static constexpr std::string_view POLISH = "pl";
  static constexpr std::string_view PORTUGUESE = "pt";
  static constexpr std::string_view PORTUGUESE_BRAZILLIAN = "pt-br";
  static constexpr std::string_view RUSSIAN = "ru";
  static constexpr std::string_view SPANISH = "es";
  static constexpr std::string_view SWEDISH = "sv";
  static constexpr std::string_view TAGALOG = "tl";
  static constexpr std::string_view TURKISH = "tr";
  static constexpr std::string_view UKRAINIAN = "uk";
  static constexpr std::string_view VIETNAMESE = "vi";
  // The language the library falls back to.
  static constexpr std::string_view DEFAULT_LANGUAGE = "en";

  // Every constant as (name, code), in declaration order.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 25> CONSTANTS{{
      {"CHINESE_SIMPLIFIED", CHINESE_SIMPLIFIED},
      {"CHINESE_TRADITIONAL", CHINESE_TRADITIONAL},
      {"DANISH", DANISH},
      {"DUTCH", DUTCH},
      {"ENGLISH", ENGLISH},
      {"FRENCH", FRENCH},
      {"GERMAN", GERMAN},
      {"ICELANDIC", ICELANDIC},
      {"INDONESIAN", INDONESIAN},
      {"ITALIAN", ITALIAN},
      {"JAPANESE", JAPANESE},
      {"KOREAN", KOREAN},
      {"MALAY", MALAY},
      {"NORWEGIAN", NORWEGIAN},
      {"POLISH", POLISH},
      {"PORTUGUESE", PORTUGUESE},
      {"PORTUGUESE_BRAZILLIAN", PORTUGUESE_BRAZILLIAN},
      {"RUSSIAN", RUSSIAN},
      {"SPANISH", SPANISH},
      {"SWEDISH", SWEDISH},
      {"TAGALOG", TAGALOG},
      {"TURKISH", TURKISH},
      {"UKRAINIAN", UKRAINIAN},
      {"VIETNAMESE", VIETNAMESE},
      {"DEFAULT_LANGUAGE", DEFAULT_LANGUAGE},
  }};

  // The 24 supported codes, sorted by code, each with its display name: the constant's name with the
  // first letter in upper case and the rest in lower case ("pt-br" -> "Portuguese_brazillian").
  // DEFAULT_LANGUAGE is not listed. Built once; the same unmodifiable map on every call.
  static const std::map<std::string, std::string>& all();
};

}  // namespace tellovant::sdk

// Small helpers over UTF-8 texts that may be absent. Stateless and thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core::util {

class TextUtils {
 public:
  TextUtils() = delete;

  // True for an absent or empty text, and for one made only of characters U+0000 to U+0020 (space
  // and control characters).
  static bool isEmptyTrimmed(std::optional<std::string_view> text);
  // Whether every character is a decimal digit of any script; true for the empty text. An absent
  // text raises NullPointerException.
  static bool isDigitsOnly(std::optional<std::string_view> text);
  // Whether the two texts are equal when ASCII letters are compared without regard to case.
  static bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);
  // The text in lower case by the Unicode rules, whatever the process's locale; none for none.
  static std::optional<std::string> toLowerCaseIfNotNull(std::optional<std::string_view> text);
  // Orders two texts ignoring case: character by character, each mapped to upper and then to lower
  // case by the simple Unicode mappings; a text that is a prefix of the other comes first. Negative,
  // zero or positive as `a` sorts before, with or after `b`.
  static int compareIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace tellovant::sdk::internal::core::util

// Which URLs the library opens for the app: those of the web (http, https) and those of schemes the
// app allows besides. Schemes compare without regard to ASCII case. Stateless and thread-safe.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellovant::sdk::internal::core::util {

class UrlSchemes {
 public:
  static constexpr std::array<std::string_view, 2> WEB{"http", "https"};

  UrlSchemes() = delete;

  // The URL's scheme in lower case: the letters, digits, "+", "-" and "." before the first ":",
  // starting with a letter; none when the URL does not start with one.
  static std::optional<std::string> schemeOf(std::string_view url);
  // Whether the URL's scheme is one of WEB or of `allowed`.
  static bool isOpenable(std::string_view url, const std::vector<std::string>& allowed);
};

}  // namespace tellovant::sdk::internal::core::util

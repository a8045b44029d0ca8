/*
 * Extracts the scheme before a URL's first colon and checks it against the web schemes and the
 * caller's list.
 */
#include "sdk/internal/core/util/url_schemes.h"

#include <algorithm>
#include <cctype>

#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::sdk::internal::core::util {

std::optional<std::string> UrlSchemes::schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    // The <cctype> functions need a value in unsigned char range; a negative char would be
    // undefined behaviour.
    const auto c = static_cast<unsigned char>(url[i]);
    // Digits and signs count only after the first character: "a1:x" gives "a1", while "1a:x" and
    // "/a:b" give none.
    const bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!allowed) return std::nullopt;
    scheme.push_back(static_cast<char>(std::tolower(c)));
  }
  return scheme;
}

bool UrlSchemes::isOpenable(std::string_view url, const std::vector<std::string>& allowed) {
  const auto scheme = schemeOf(url);
  if (!scheme) return false;
  const auto matches = [&](std::string_view candidate) { return TextUtils::equalsIgnoreAsciiCase(*scheme, candidate); };
  return std::ranges::any_of(WEB, matches) || std::ranges::any_of(allowed, matches);
}

}  // namespace tellovant::sdk::internal::core::util

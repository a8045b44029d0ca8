/*
 * Checks a text once, in urlWithString, and keeps it unchanged with the length of its scheme. The
 * accessors cut their parts out of that text on each call and rely on the checks already made, so
 * they have no failure case of their own. pathComponents works on what path returns.
 */
#include "hostkit/url.h"

#include <cctype>

namespace tellovant::hostkit {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isUrlCharacter(char c) {
  if (isAlpha(c) || isDigit(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~':                                    // unreserved
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':      // general delimiters
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*':     // sub-delimiters
    case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

bool isScheme(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return false;
  for (char c : text) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::optional<Url> Url::urlWithString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both digits must lie inside the text: in "a%4" i is 1 and 1 + 2 reaches the size 3, so it
      // is refused.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
      i += 2;
    } else if (!isUrlCharacter(text[i])) {
      return std::nullopt;
    }
  }
  const auto fragment = text.find('#');
  if (fragment != std::string_view::npos && text.find('#', fragment + 1) != std::string_view::npos) {
    return std::nullopt;
  }

  size_t schemeLength = 0;
  const auto colon = text.find(':');
  if (colon != std::string_view::npos && colon < text.find_first_of("/?#")) {
    if (!isScheme(text.substr(0, colon))) return std::nullopt;
    schemeLength = colon;
  }

  // Brackets (an IPv6 host) belong to the authority: after "//", up to the next "/", "?" or "#".
  auto rest = text.substr(schemeLength == 0 ? 0 : schemeLength + 1);
  size_t authorityEnd = 0;
  if (rest.substr(0, 2) == "//") {
    authorityEnd = rest.find_first_of("/?#", 2);
    if (authorityEnd == std::string_view::npos) authorityEnd = rest.size();
  }
  if (rest.find_first_of("[]", authorityEnd) != std::string_view::npos) return std::nullopt;

  return Url(std::string(text), schemeLength);
}

std::optional<std::string> Url::scheme() const {
  if (schemeLength_ == 0) return std::nullopt;
  return text_.substr(0, schemeLength_);
}

std::string Url::path() const {
  std::string_view rest(text_);
  if (schemeLength_ != 0) rest.remove_prefix(schemeLength_ + 1);
  if (rest.substr(0, 2) == "//") {
    const auto authorityEnd = rest.find_first_of("/?#", 2);
    rest.remove_prefix(authorityEnd == std::string_view::npos ? rest.size() : authorityEnd);
  }
  return std::string(rest.substr(0, rest.find_first_of("?#")));
}

std::vector<std::string> Url::pathComponents() const {
  const std::string text = path();
  std::vector<std::string> components;
  if (!text.empty() && text.front() == '/') components.emplace_back("/");
  size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are skipped, so "/a//b/" gives "/", "a", "b".
    if (end > start) components.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

}  // namespace tellovant::hostkit

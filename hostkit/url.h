// The stand-in for the platform's URL object: a text that has the syntax of a URL reference (RFC 3986),
// checked when it is made. Accepted are the characters a URL may hold (letters, digits,
// -._~:/?#[]@!$&'()*+,;= and %-escapes of two hexadecimal digits), at most one "#", brackets only in
// the authority, and, when a ":" comes before the first "/", "?" or "#", a valid scheme before it.
// Anything else (spaces, quotes, angle brackets, control characters, bytes beyond ASCII) makes no URL.
// Immutable; safe to share between threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellovant::hostkit {

class Url {
 public:
  // The URL of `text`, or none when `text` is empty or not a URL reference.
  static std::optional<Url> urlWithString(std::string_view text);

  // The text the URL was made from.
  const std::string& absoluteString() const { return text_; }
  // The scheme ("https"), or none for a relative reference.
  std::optional<std::string> scheme() const;
  // The path: what follows the scheme and the authority ("//host:port"), up to the query or fragment.
  std::string path() const;
  // The path's pieces between "/", escapes kept, with a leading "/" as a piece of its own: "/a/b/"
  // gives "/", "a", "b"; "/" gives "/"; an empty path none.
  std::vector<std::string> pathComponents() const;

  friend bool operator==(const Url&, const Url&) = default;

 private:
  Url(std::string text, size_t schemeLength) : text_(std::move(text)), schemeLength_(schemeLength) {}

  std::string text_;
  size_t schemeLength_;  // 0 without a scheme
};

}  // namespace tellovant::hostkit

/*
 * Writes text in percent-encoded form, reads it back, and turns the query of a URL text into a
 * map. For the map, urlQueryParameters takes the text from urlQuery, which cuts out what
 * rangeOfURLQuery found; it then splits that text into pairs, decodes both halves and lets add
 * decide between a single value and a list. Failures travel as an empty optional, so a bad pair is
 * dropped without losing the others.
 */
#include "ios-library/Internal/Utils/url_encoding.h"

#include "sdk/internal/core/util/unicode.h"

namespace tellovant::ios {

namespace {

// Gives -1 for a character that is no hexadecimal digit, which lets urlDecode fetch both digits
// first and test them together.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The pieces of `text` between each `separator`, empty pieces included.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // The last piece is added before the end is tested, so the result is never empty: "a&&b" gives
  // "a", "" and "b", and an empty text gives one empty piece. The pieces are views into `text`,
  // which must outlive them.
  for (;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

void add(std::map<std::string, QueryValue>& parameters, std::string key, std::string value, bool alwaysList) {
  auto found = parameters.find(key);
  if (found == parameters.end()) {
    if (alwaysList) {
      parameters.emplace(std::move(key), std::vector<std::string>{std::move(value)});
    } else {
      parameters.emplace(std::move(key), std::move(value));
    }
    return;
  }
  if (auto* values = std::get_if<std::vector<std::string>>(&found->second)) {
    values->push_back(std::move(value));
  } else {
    // The new list is built in full before the assignment destroys the string it copies from.
    found->second = std::vector<std::string>{std::get<std::string>(found->second), std::move(value)};
  }
}

}  // namespace

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // Three output bytes per input byte is the worst case, so the string never has to grow in the
  // loop.
  encoded.reserve(text.size() * 3);
  for (const char c : text) {
    // A plain char may be signed; bytes from 0x80 up would then be negative and index outside
    // kHex.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

std::optional<std::string> urlDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    // Two characters must follow the "%": "%41" passes with i = 0 and size 3, "%4" fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded.push_back(static_cast<char>(high * 16 + low));
    // Skips the digits just read, so "%2541" gives "%41" and is not decoded a second time.
    i += 2;
  }
  // Tested on the whole result, because one character may be spread over several escapes.
  if (!sdk::internal::core::util::Unicode::isWellFormed(decoded)) return std::nullopt;
  return decoded;
}

std::optional<TextRange> rangeOfURLQuery(std::string_view url) {
  const size_t question = url.find('?');
  if (question == std::string_view::npos) {
    if (url.find('=') == std::string_view::npos) return std::nullopt;
    return TextRange{0, url.size()};
  }
  const size_t hash = url.find('#');
  // A "#" before the "?" does not end the query. For "p?a=1#f" the "?" is at 1 and the "#" at 5,
  // giving location 1 and length 4.
  const size_t end = hash != std::string_view::npos && hash > question ? hash : url.size();
  return TextRange{question, end - question};
}

std::optional<std::string> urlQuery(std::string_view url) {
  const auto range = rangeOfURLQuery(url);
  if (!range) return std::nullopt;
  std::string_view query = url.substr(range->location, range->length);
  // A text taken as a query as a whole has no "?" to drop. "p?" gives an empty query, not none.
  if (query.starts_with('?')) query.remove_prefix(1);
  return std::string(query);
}

std::map<std::string, QueryValue> urlQueryParameters(std::string_view url) {
  std::map<std::string, QueryValue> parameters;
  const auto query = urlQuery(url);
  if (!query) return parameters;
  for (const auto piece : split(*query, '&')) {
    // The pieces are views into `query`, which therefore has to stay alive for the whole loop.
    const auto parts = split(piece, '=');
    if (parts.size() < 2) continue;
    auto key = urlDecode(parts[0]);
    auto value = urlDecode(parts[1]);
    if (!key || !value) continue;
    // Looked at after decoding, so "a%5B%5D=1" gives a list under "a" just as "a[]=1" does.
    const bool list = key->ends_with("[]");
    if (list) key->resize(key->size() - 2);
    add(parameters, std::move(*key), std::move(*value), list);
  }
  return parameters;
}

}  // namespace tellovant::ios

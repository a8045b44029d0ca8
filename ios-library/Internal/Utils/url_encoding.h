// Percent-encoding of texts and reading the query of a URL text, as the invite placeholders and the
// deep-link handling use them. Texts are UTF-8. Each value is decoded exactly once: a query is split
// into its pairs first, and only then is each key and value decoded, so an encoded "&", "=" or "%"
// inside a value stays part of that value. Stateless; thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tellovant::ios {

// A text with every byte but the ASCII letters and digits written as "%" and two upper-case
// hexadecimal digits: a blank gives "%20", "&" gives "%26", "é" gives "%C3%A9".
std::string urlEncode(std::string_view text);
// The text with each "%" and two hexadecimal digits replaced by that byte ("+" stays as it is); none
// when a "%" is not followed by two hexadecimal digits or the result is not UTF-8.
std::optional<std::string> urlDecode(std::string_view text);

struct TextRange {
  size_t location = 0;
  size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Where the query of a URL text is: from its first "?" (included) to the first "#" after it, or to
// the end. A text without "?" that holds "=" anywhere is a query as a whole; else there is none.
std::optional<TextRange> rangeOfURLQuery(std::string_view url);
// The text of that range without its leading "?"; none when there is no query.
std::optional<std::string> urlQuery(std::string_view url);

// One query parameter: a single value, or the values of a key given several times or ending in "[]".
using QueryValue = std::variant<std::string, std::vector<std::string>>;

// The parameters of the query: its pieces between "&", each split at "=" into a key and a value (a
// piece without "=" is skipped; parts after a second "=" are ignored), both decoded once. A key ending
// in "[]" loses those two characters and always gives a list; a key given again turns its value into a
// list of all its values in order. A piece whose key or value cannot be decoded is skipped.
std::map<std::string, QueryValue> urlQueryParameters(std::string_view url);

}  // namespace tellovant::ios

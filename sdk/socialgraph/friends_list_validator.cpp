/*
 * Turns a friends list into a hash that does not depend on the order of the ids, by sorting a
 * copy, encoding it and digesting the result.
 */
#include "sdk/socialgraph/friends_list_validator.h"

#include <algorithm>
#include <exception>
#include <span>
#include <utility>

#include "sdk/internal/core/exception/throwable.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/digest.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::socialgraph {

namespace {

using internal::core::util::Unicode;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<FriendsListValidator>();
}

// The text's UTF-16 code units.
std::u16string utf16Of(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    // Moves pos past the code point it reads, which is what ends the loop.
    const char32_t codePoint = Unicode::nextCodePoint(text, pos);
    if (codePoint < 0x10000) {
      units.push_back(static_cast<char16_t>(codePoint));
    } else {
      // Splits a code point into a surrogate pair: U+1F600 has offset 0xF600 and gives 0xD83D,
      // 0xDE00.
      const char32_t offset = codePoint - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return units;
}

}  // namespace

std::string FriendsListValidator::getFriendsListHash(const std::optional<std::vector<std::string>>& ids) {
  if (!ids) return "";
  std::vector<std::string> sorted = *ids;
  sortIds(sorted);
  std::string encoded;
  // The length prefix keeps the borders between ids: 1 and 23 give "1:12:23", 12 and 3 give
  // "2:121:3".
  for (const auto& id : sorted) encoded.append(std::to_string(id.size())).append(1, ':').append(id);
  return generateHash(encoded);
}

void FriendsListValidator::sortIds(std::vector<std::string>& ids) {
  std::vector<std::pair<std::u16string, std::string>> keyed;
  keyed.reserve(ids.size());
  // std::move is only a cast here; the id is emptied inside emplace_back, after utf16Of has read
  // it.
  for (auto& id : ids) keyed.emplace_back(utf16Of(id), std::move(id));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = std::move(keyed[i].second);
}

std::string FriendsListValidator::generateHash(std::string_view text) {
  try {
    return internal::core::util::Digest::sha256Hex(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } catch (...) {
    // The caller gets the same "" as for a null list.
    logger().debug("Could not generate hash: %s", internal::core::exception::messageOf(std::current_exception()));
    return "";
  }
}

}  // namespace tellovant::sdk::socialgraph

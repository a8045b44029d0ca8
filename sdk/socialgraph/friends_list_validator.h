// The friends-list hash: a digest of the last friends list the device set, kept on the server as the
// current user's private internal property "friendlist-hash", so that setting the same ids again (in
// any order) need not send the list.
//
// The hash of a list is the SHA-256 digest, as 64 lower-case hex digits, of its ids in ascending order
// (by UTF-16 code units), each written as its length in UTF-8 bytes, a colon and the id. Distinct lists
// hash apart: the ids 1 and 23 differ from 12 and 3. The empty list has a digest of its own; a hash
// stored by an earlier rule (which joined the ids without separator and gave "" for the empty list)
// therefore differs from every new one, which costs one extra send of that list. A null list has no
// digest: its hash is "". Static members only; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellovant::sdk::socialgraph {

class FriendsListValidator {
 public:
  FriendsListValidator() = delete;

  static constexpr std::string_view PROPERTY_FRIENDLIST_HASH = "friendlist-hash";

  // The hash of `ids` (see the top of this file); "" for null, or when no digest can be computed.
  static std::string getFriendsListHash(const std::optional<std::vector<std::string>>& ids);
  // Sorts `ids` in place in ascending order of their UTF-16 code units (ties by their bytes).
  static void sortIds(std::vector<std::string>& ids);

 private:
  // The SHA-256 digest of the UTF-8 text as lower-case hex, or "" (logged) when it cannot be computed.
  static std::string generateHash(std::string_view text);
};

}  // namespace tellovant::sdk::socialgraph

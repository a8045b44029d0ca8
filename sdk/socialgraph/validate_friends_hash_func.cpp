/*
 * Hashes the given list and compares the result with the hash stored on the current user; when
 * either side is missing the answer is true, so doubt leads to a replacement, not a skipped one.
 */
#include "sdk/socialgraph/validate_friends_hash_func.h"

#include <algorithm>
#include <cctype>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/socialgraph/friends_list_validator.h"
#include "sdk/usermanagement/private_user_access_helper.h"

namespace tellovant::sdk::socialgraph {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  // With both end iterators given, std::equal is false for different lengths, so a prefix does not
  // match. The casts keep tolower's argument within its valid range.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool ValidateFriendsHashFunc::call(std::optional<std::vector<std::string>> userIds) {
  const auto user =
      internal::core::component::requireInjected(userManagementUserRepo_, "userManagementUserRepo").getPrivateUser();
  if (!user || !userIds) return true;
  const auto stored = usermanagement::PrivateUserAccessHelper(*user).getInternalPrivateProperty(
      std::string(FriendsListValidator::PROPERTY_FRIENDLIST_HASH));
  return !stored || !equalsIgnoringCase(*stored, FriendsListValidator::getFriendsListHash(userIds));
}

}  // namespace tellovant::sdk::socialgraph

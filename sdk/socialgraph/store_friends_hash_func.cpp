/*
 * Puts a list's hash into a fresh user update under the key that ValidateFriendsHashFunc reads
 * back, so both must use the same property name and hash function.
 */
#include "sdk/socialgraph/store_friends_hash_func.h"

#include "sdk/socialgraph/friends_list_validator.h"

namespace tellovant::sdk::socialgraph {

std::shared_ptr<usermanagement::UserUpdateInternal> StoreFriendsHashFunc::call(
    std::optional<std::vector<std::string>> userIds) {
  auto update = std::make_shared<usermanagement::UserUpdateInternal>();
  update->withPrivateInternalProperties(
      {{std::string(FriendsListValidator::PROPERTY_FRIENDLIST_HASH), FriendsListValidator::getFriendsListHash(userIds)}});
  return update;
}

}  // namespace tellovant::sdk::socialgraph

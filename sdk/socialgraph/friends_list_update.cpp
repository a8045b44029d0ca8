/*
 * Builds the pipeline that sorts the ids, compares their hash, lets the caller's function replace
 * the list, and then stores the new hash.
 */
#include "sdk/socialgraph/friends_list_update.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/socialgraph/friends_list_validator.h"
#include "sdk/socialgraph/store_friends_hash_func.h"
#include "sdk/socialgraph/validate_friends_hash_func.h"
#include "sdk/usermanagement/set_user_details_func.h"

namespace tellovant::sdk::socialgraph {

using internal::core::component::InjectorClass;
using internal::functional::reactive::Observable;

Observable<std::shared_ptr<usermanagement::PrivateUser>> FriendsListUpdate::chain(UserIds userIds, Replace replace) {
  auto validateHash = InjectorClass::create<ValidateFriendsHashFunc>();
  return Observable<UserIds>::just(std::move(userIds))
      .map([](UserIds ids) {
        // A null list passes through unsorted.
        if (ids) FriendsListValidator::sortIds(*ids);
        return ids;
      })
      .flatMap([validateHash, replace = std::move(replace)](UserIds ids) {
        // The comparison comes before the replacement, which is called even for an unchanged list
        // and decides by the flag what to do.
        const bool changed = validateHash->call(ids);
        // The server's number is dropped and the ids carried on, because the next step needs them
        // for the hash.
        return replace(ids, changed).map([ids](int32_t) { return ids; });
      })
      .map(std::make_shared<StoreFriendsHashFunc>())
      .flatMap(InjectorClass::create<usermanagement::SetUserDetailsFunc>());
}

}  // namespace tellovant::sdk::socialgraph

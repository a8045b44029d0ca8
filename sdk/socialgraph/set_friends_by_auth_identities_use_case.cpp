/*
 * Ties the identity-provider replacement to the hash check: FriendsListUpdate::chain hands the
 * lambda the ids and whether they changed, and AsyncUseCase::execute runs the resulting stream.
 */
#include "sdk/socialgraph/set_friends_by_auth_identities_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/socialgraph/friends_list_update.h"
#include "sdk/socialgraph/set_friends_by_auth_identities_func.h"

namespace tellovant::sdk::socialgraph {

void SetFriendsByAuthIdentitiesUseCase::execute(std::optional<std::string> providerId,
                                                std::optional<std::vector<std::string>> providerUserIds,
                                                std::shared_ptr<CompletionCallback> callback) {
  auto setFriends = internal::core::component::InjectorClass::create<SetFriendsByAuthIdentitiesFunc>();
  auto replace = [setFriends, providerId](const FriendsListUpdate::UserIds& ids, bool changed) {
    if (!changed) {
      // An unchanged list never reaches SetFriendsByAuthIdentitiesFunc::call, which makes this
      // test itself, so without this line a bad provider id would pass as a success. The 0 takes
      // the place of the server's number.
      SetFriendsByAuthIdentitiesFunc::checkProviderId(providerId);
      return Observable<int32_t>::just(0);
    }
    return setFriends->call(SetFriendsByAuthIdentitiesFunc::ProviderAndIds::nullableTupleFrom(providerId, ids));
  };
  AsyncUseCase::execute(FriendsListUpdate::chain(std::move(providerUserIds), std::move(replace)), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

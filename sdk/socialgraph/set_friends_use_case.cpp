/*
 * Runs the friends replacement as a stream from FriendsListUpdate::chain, in which SetFriendsFunc
 * is called for a changed list only.
 */
#include "sdk/socialgraph/set_friends_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/socialgraph/friends_list_update.h"
#include "sdk/socialgraph/set_friends_func.h"

namespace tellovant::sdk::socialgraph {

void SetFriendsUseCase::execute(std::optional<std::vector<std::string>> userIds,
                                std::shared_ptr<CompletionCallback> callback) {
  auto setFriends = internal::core::component::InjectorClass::create<SetFriendsFunc>();
  auto replace = [setFriends](const FriendsListUpdate::UserIds& ids, bool changed) {
    // Skipping the server call still has to yield a number, so the stream gives a single 0 where
    // the server's answer would be.
    return changed ? setFriends->call(ids) : Observable<int32_t>::just(0);
  };
  AsyncUseCase::execute(FriendsListUpdate::chain(std::move(userIds), std::move(replace)), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

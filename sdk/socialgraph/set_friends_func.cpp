/*
 * Passes a friends list to the communication layer, testing for a null list before the injected
 * layer is looked up, so a missing list is reported ahead of a missing collaborator.
 */
#include "sdk/socialgraph/set_friends_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::socialgraph {

internal::functional::reactive::Observable<int32_t> SetFriendsFunc::call(std::optional<std::vector<std::string>> userIds) {
  internal::core::util::Check::Argument::is(userIds.has_value(), "Can not call SetFriendsFunc with null userId list");
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer")
      .setFriends(std::move(userIds));
}

}  // namespace tellovant::sdk::socialgraph

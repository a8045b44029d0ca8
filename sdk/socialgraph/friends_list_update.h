// The chain both ways of setting the friends list share: the ids in ascending order (as they go on the
// wire), the list replaced on the server only when its hash differs from the one the current user
// holds, then the list's hash sent as the user's "friendlist-hash" in a second call. The user the
// server returns for that update is not stored: the held hash changes with the next stored user. The
// steps are made when the chain is built, on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/usermanagement/private_user.h"

namespace tellovant::sdk::socialgraph {

class FriendsListUpdate {
 public:
  using UserIds = std::optional<std::vector<std::string>>;
  // The replacement of the list by `sortedIds`, which `changed` tells apart from the held one.
  using Replace = std::function<internal::functional::reactive::Observable<int32_t>(const UserIds& sortedIds, bool changed)>;

  FriendsListUpdate() = delete;

  // The chain for `userIds`; it gives the server's user of the hash update.
  static internal::functional::reactive::Observable<std::shared_ptr<usermanagement::PrivateUser>> chain(
      UserIds userIds, Replace replace);
};

}  // namespace tellovant::sdk::socialgraph

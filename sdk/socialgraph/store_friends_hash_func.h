// The step that prepares the user update storing a friends list's hash (FriendsListValidator) as the
// current user's private internal property "friendlist-hash". No collaborators; safe from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/user_update_internal.h"

namespace tellovant::sdk::socialgraph {

class StoreFriendsHashFunc
    : public internal::functional::Func1<std::optional<std::vector<std::string>>,
                                         std::shared_ptr<usermanagement::UserUpdateInternal>> {
 public:
  // A new update whose only content is the private internal property "friendlist-hash" with the
  // list's hash.
  std::shared_ptr<usermanagement::UserUpdateInternal> call(std::optional<std::vector<std::string>> userIds) override;
};

}  // namespace tellovant::sdk::socialgraph

// The step that tells whether a friends list differs from the last one set, by comparing its hash
// with the "friendlist-hash" of the current user as the device holds it (FriendsListValidator). Make
// it with InjectorClass::create; runs on its caller's thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::socialgraph {

class ValidateFriendsHashFunc : public internal::functional::Func1<std::optional<std::vector<std::string>>, bool> {
 public:
  ValidateFriendsHashFunc() = default;

  // True when the list counts as changed: without a current user or a stored hash, for a null list,
  // and when the hashes differ other than in letter case.
  bool call(std::optional<std::vector<std::string>> userIds) override;

  static auto injection() {
    return internal::core::component::describe<ValidateFriendsHashFunc>().inject(
        &ValidateFriendsHashFunc::userManagementUserRepo_);
  }

 private:
  std::shared_ptr<usermanagement::UserManagementUserRepo> userManagementUserRepo_;  // injected
};

}  // namespace tellovant::sdk::socialgraph

/*
 * Forwards a removal by provider ids straight to AsyncUseCase, with no argument checks of its own.
 */
#include "sdk/socialgraph/remove_friends_by_auth_identity_use_case.h"

#include <utility>

namespace tellovant::sdk::socialgraph {

void RemoveFriendsByAuthIdentityUseCase::execute(std::optional<std::string> providerId,
                                                 std::optional<std::vector<std::string>> providerUserIds,
                                                 std::shared_ptr<Callback<int32_t>> callback) {
  // Null optionals and empty lists are passed on as given, unlike in
  // AddFriendsByAuthIdentityUseCase.
  AsyncUseCase::execute(
      communication()->removeFriendsByAuthIdentities(std::move(providerId), std::move(providerUserIds)),
      std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

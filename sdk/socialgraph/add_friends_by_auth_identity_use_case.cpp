/*
 * Shares its provider id check with SetFriendsByAuthIdentitiesFunc, then hands the request for the
 * provider's users to AsyncUseCase.
 */
#include "sdk/socialgraph/add_friends_by_auth_identity_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"
#include "sdk/socialgraph/set_friends_by_auth_identities_func.h"

namespace tellovant::sdk::socialgraph {

void AddFriendsByAuthIdentityUseCase::execute(std::optional<std::string> providerId,
                                              std::optional<std::vector<std::string>> providerUserIds,
                                              std::shared_ptr<Callback<int32_t>> callback) {
  SetFriendsByAuthIdentitiesFunc::checkProviderId(providerId);
  // Only a null list is refused; an empty one passes and is sent.
  internal::core::util::Check::Argument::is(providerUserIds.has_value(), "User ids list can not be null");
  // The callback is not checked here but passed on to the base class as it is.
  AsyncUseCase::execute(communication()->addFriendsByAuthIdentities(std::move(providerId), std::move(providerUserIds)),
                        std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

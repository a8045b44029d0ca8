/*
 * Validates a provider id with its user ids and turns them into the request that replaces the
 * friends list; the provider check also serves AddFriendsByAuthIdentityUseCase.
 */
#include "sdk/socialgraph/set_friends_by_auth_identities_func.h"

#include <string>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::socialgraph {

using internal::core::util::Check;

internal::functional::reactive::Observable<int32_t> SetFriendsByAuthIdentitiesFunc::call(
    std::shared_ptr<ProviderAndIds> providerAndIds) {
  // Tested before the pair is read, and raised as NullPointerException, unlike the argument checks
  // below.
  if (!providerAndIds) {
    throw internal::core::exception::NullPointerException(std::string("providerAndIds can not be null"));
  }
  checkProviderId(providerAndIds->first());
  // An empty list passes.
  Check::Argument::is(providerAndIds->second().has_value(), "User ids list can not be null");
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer")
      .setFriendsByAuthIdentities(providerAndIds->first(), providerAndIds->second());
}

// An empty id is refused with the same message as a null one.
void SetFriendsByAuthIdentitiesFunc::checkProviderId(const std::optional<std::string>& providerId) {
  Check::Argument::is(Check::notNullOrEmpty(providerId), "Provider id can not be null");
}

}  // namespace tellovant::sdk::socialgraph

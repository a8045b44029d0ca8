/*
 * Tests the identity from the outside in: the pointer, then the provider id, then the token, then
 * the user id. Each check raises on failure, so later steps may dereference what an earlier one
 * has established.
 */
#include "sdk/usermanagement/validate_identity_func.h"

#include <string>

#include "sdk/internal/core/util/check.h"
#include "sdk/usermanagement/auth_identity_provider_ids.h"
#include "sdk/usermanagement/identity_access_helper.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::Check;

std::shared_ptr<ValidateIdentityFunc> ValidateIdentityFunc::create() { return std::make_shared<ValidateIdentityFunc>(); }

std::shared_ptr<AuthIdentity> ValidateIdentityFunc::call(std::shared_ptr<AuthIdentity> identity) {
  Check::Argument::is(identity != nullptr, "AuthIdentity cannot be null");
  // Built only after the null check, because it dereferences the pointer.
  const IdentityAccessHelper access(*identity);
  const auto& providerId = access.getProviderId();
  Check::Argument::is(Check::notNullOrEmpty(providerId), "ProviderId cannot be null or empty");
  Check::Argument::is(Check::notNullOrEmpty(access.getAccessToken()), "AccessToken cannot be null or empty");
  if (*providerId != AuthIdentityProviderIds::FACEBOOK) {
    // The message is joined before the check runs, even for a valid identity, so the provider id
    // must already be known to be present.
    Check::Argument::is(Check::notNullOrEmpty(access.getProviderUserId()),
                        "User ID cannot be null or empty for provider " + *providerId);
  }
  return identity;
}

}  // namespace tellovant::sdk::usermanagement

// The step that checks an auth identity before it is sent: a provider id and an access token, and a
// provider user id for every provider but "facebook" (whose identity may carry the token alone).
// Stateless; make it with create; safe from any thread.
#pragma once

#include <memory>

#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/auth_identity.h"

namespace tellovant::sdk::usermanagement {

class ValidateIdentityFunc
    : public internal::functional::Func1<std::shared_ptr<AuthIdentity>, std::shared_ptr<AuthIdentity>> {
 public:
  static std::shared_ptr<ValidateIdentityFunc> create();

  // Returns `identity` when valid. Otherwise raises IllegalArgumentException, checked in this order:
  // "AuthIdentity cannot be null", "ProviderId cannot be null or empty", "AccessToken cannot be null or
  // empty", "User ID cannot be null or empty for provider <provider id>".
  std::shared_ptr<AuthIdentity> call(std::shared_ptr<AuthIdentity> identity) override;
};

}  // namespace tellovant::sdk::usermanagement

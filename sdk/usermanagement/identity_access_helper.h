// The core's read access to the fields of an AuthIdentity that the host app must not see, the access
// token included. A view: the identity must outlive the helper.
#pragma once

#include <optional>
#include <string>

#include "sdk/usermanagement/auth_identity.h"

namespace tellovant::sdk::usermanagement {

class IdentityAccessHelper {
 public:
  explicit IdentityAccessHelper(const AuthIdentity& identity) : identity_(identity) {}

  const std::optional<std::string>& getProviderId() const { return identity_.getProviderId(); }
  const std::optional<std::string>& getProviderUserId() const { return identity_.getProviderUserId(); }
  // Secret: never log it.
  const std::optional<std::string>& getAccessToken() const { return identity_.getAccessToken(); }

 private:
  const AuthIdentity& identity_;
};

}  // namespace tellovant::sdk::usermanagement

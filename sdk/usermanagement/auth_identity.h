// A login identity of the user at an outside provider: the provider's id (stored in lower case), the
// user's id there (may be absent) and the provider's access token. The token is secret: it is never part
// of the text form, and the core reads it only through IdentityAccessHelper. Immutable; safe to share
// between threads. Identities compare by object identity.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tellovant::sdk::usermanagement {

class IdentityAccessHelper;

class AuthIdentity {
 public:
  AuthIdentity(const AuthIdentity&) = delete;
  AuthIdentity& operator=(const AuthIdentity&) = delete;

  // A Facebook identity: provider "facebook", no provider user id, the given token.
  static std::shared_ptr<AuthIdentity> createFacebookIdentity(std::optional<std::string> accessToken);
  // An identity at any provider; the provider id is lower-cased.
  static std::shared_ptr<AuthIdentity> createCustomIdentity(std::optional<std::string> providerId,
                                                           std::optional<std::string> providerUserId,
                                                           std::optional<std::string> accessToken);
  // For the core: the same as createCustomIdentity.
  static std::shared_ptr<AuthIdentity> create(std::optional<std::string> providerId,
                                              std::optional<std::string> providerUserId,
                                              std::optional<std::string> accessToken);

  // "AuthIdentity: [\nProvider Name: <id>,\nUser ID: <uid>,\n];" with "null" for an absent value; never
  // the token.
  std::string toString() const;

 private:
  friend class IdentityAccessHelper;

  AuthIdentity(std::optional<std::string> providerId, std::optional<std::string> providerUserId,
               std::optional<std::string> accessToken);

  const std::optional<std::string>& getProviderId() const { return providerId_; }
  const std::optional<std::string>& getProviderUserId() const { return providerUserId_; }
  const std::optional<std::string>& getAccessToken() const { return accessToken_; }

  const std::optional<std::string> providerId_;
  const std::optional<std::string> providerUserId_;
  const std::optional<std::string> accessToken_;
};

}  // namespace tellovant::sdk::usermanagement

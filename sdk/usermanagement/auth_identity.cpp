/*
 * Builds immutable login identities and renders them as text. Both public factories go through
 * create, which calls the private constructor, so the provider id is normalised in one place
 * whichever way an identity is made.
 */
#include "sdk/usermanagement/auth_identity.h"

#include <utility>

#include "sdk/internal/core/util/text_utils.h"
#include "sdk/usermanagement/auth_identity_provider_ids.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::TextUtils;

// The fields are const, so lower-casing has to happen in the initialiser list. For example,
// "FaceBook" is stored as "facebook"; the user id and token keep their case.
AuthIdentity::AuthIdentity(std::optional<std::string> providerId, std::optional<std::string> providerUserId,
                           std::optional<std::string> accessToken)
    : providerId_(TextUtils::toLowerCaseIfNotNull(providerId)),
      providerUserId_(std::move(providerUserId)),
      accessToken_(std::move(accessToken)) {}

std::shared_ptr<AuthIdentity> AuthIdentity::createFacebookIdentity(std::optional<std::string> accessToken) {
  return create(std::string(AuthIdentityProviderIds::FACEBOOK), std::nullopt, std::move(accessToken));
}

std::shared_ptr<AuthIdentity> AuthIdentity::createCustomIdentity(std::optional<std::string> providerId,
                                                                std::optional<std::string> providerUserId,
                                                                std::optional<std::string> accessToken) {
  return create(std::move(providerId), std::move(providerUserId), std::move(accessToken));
}

std::shared_ptr<AuthIdentity> AuthIdentity::create(std::optional<std::string> providerId,
                                                   std::optional<std::string> providerUserId,
                                                   std::optional<std::string> accessToken) {
  // The constructor is private, which std::make_shared could not reach, hence the plain new.
  return std::shared_ptr<AuthIdentity>(
      new AuthIdentity(std::move(providerId), std::move(providerUserId), std::move(accessToken)));
}

// An identity from createFacebookIdentity has no user id, so its second line reads "User ID:
// null".
std::string AuthIdentity::toString() const {
  return "AuthIdentity: [\nProvider Name: " + providerId_.value_or("null") +
         ",\nUser ID: " + providerUserId_.value_or("null") + ",\n];";
}

}  // namespace tellovant::sdk::usermanagement

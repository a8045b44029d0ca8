/*
 * Builds an AuthRequest from the session's app id, the injected super properties and optional
 * credentials, and returns the communication layer's stream for it. The app id is read and checked
 * while call runs, not at subscription.
 */
#include "sdk/usermanagement/authenticate_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::requireInjected;

internal::functional::reactive::Observable<std::shared_ptr<AuthResponse>> AuthenticateFunc::call(
    std::shared_ptr<UserCredentials> credentials) {
  // The holder may yield no repository; that case becomes an absent app id, so both fail in the
  // one check below, which must stay ahead of appId->getValue().
  const auto sessionRepo = requireInjected(coreSessionRepoHolder_, "coreSessionRepoHolder").get();
  const auto appId = sessionRepo ? sessionRepo->getAppId() : std::nullopt;
  internal::core::util::Check::Argument::is(appId.has_value(), "Can not call AuthenticateFunc with null appId");
  return requireInjected(communicationLayer_, "communicationLayer")
      .authenticateSdk(createAuthRequest(appId->getValue(), credentials));
}

std::shared_ptr<AuthRequest> AuthenticateFunc::createAuthRequest(
    std::string appId, const std::shared_ptr<UserCredentials>& credentials) const {
  auto request = std::make_shared<AuthRequest>();
  request->setAppId(std::move(appId));
  request->setSuperProperties(superProperties_);
  // Null credentials leave user id and password absent, which makes the request anonymous.
  if (credentials) {
    request->setUserId(credentials->getUserId());
    request->setPassword(credentials->getPassword());
  }
  return request;
}

}  // namespace tellovant::sdk::usermanagement

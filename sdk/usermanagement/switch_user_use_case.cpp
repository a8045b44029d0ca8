/*
 * Chains the steps of a user switch into one observable: the identity is validated, exchanged for
 * its owner, reduced to that owner's id and password, and authenticated with them. The inherited
 * adoptAuthenticatedUser extends that chain, and AsyncUseCase runs the result and reports to the
 * callback.
 */
#include "sdk/usermanagement/switch_user_use_case.h"

#include <string>
#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/fetch_private_user_func.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/validate_identity_func.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::InjectorClass;
using internal::core::util::Check;
using internal::functional::Void;

void SwitchUserUseCase::execute(std::shared_ptr<AuthIdentity> identity, std::shared_ptr<CompletionCallback> callback) {
  Check::Argument::is(identity != nullptr, "Can not execute SwitchUserUseCase with null authIdentity");
  Check::Argument::is(callback != nullptr, "Can not execute SwitchUserUseCase with null callback");

  // The owner's id and password.
  auto credentialsOf = [](std::shared_ptr<PrivateUser> owner) {
    // Checked first because the next line dereferences the owner; without one there are no
    // credentials to authenticate with.
    if (!owner) throw internal::core::exception::NullPointerException(std::string("The identity has no owner"));
    return std::make_shared<UserCredentials>(owner->getId(), PrivateUserAccessHelper(*owner).getPassword());
  };

  auto authenticated = Observable<std::shared_ptr<AuthIdentity>>::just(std::move(identity))
                           .map(ValidateIdentityFunc::create())
                           .flatMap(InjectorClass::create<FetchPrivateUserFunc>())
                           .map(credentialsOf)
                           .flatMap(InjectorClass::create<AuthenticateFunc>());
  auto chain = adoptAuthenticatedUser(std::move(authenticated));
  // The qualified name is needed: this class's own execute hides the inherited overloads, so a
  // plain call would find only the one that takes an identity.
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement

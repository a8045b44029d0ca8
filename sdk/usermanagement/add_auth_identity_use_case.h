// Adds an auth identity to the current user. When another user already owns the identity, it fetches
// that user and reports it as the conflict, leaving the current user as it was; the host may then
// switch to it. Exactly one of the callback's methods is called, on the main thread. Make it with
// InjectorClass::create; one execute per object.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/tellovant_exception.h"
#include "sdk/usermanagement/add_auth_identity_callback.h"
#include "sdk/usermanagement/auth_identity.h"

namespace tellovant::sdk::usermanagement {

class AddAuthIdentityUseCase : public internal::core::usecase::AsyncUseCase,
                               public std::enable_shared_from_this<AddAuthIdentityUseCase> {
 public:
  AddAuthIdentityUseCase() = default;

  // Validates the identity, adds it and stores the returned user, then onComplete. A failure with the
  // user-conflict code (101) starts the fetch of the identity's owner: onConflict with it, or onFailure
  // with 211 "UserId and token do not match" when the server refuses the identity (204), or with the
  // fetch's own failure. Any other failure goes to onFailure unchanged. A null callback raises
  // NullPointerException at once.
  void execute(std::shared_ptr<AuthIdentity> identity, std::shared_ptr<AddAuthIdentityCallback> callback);

  // Whether `error` says that another user owns the identity: a server report holding the code 101
  // among its errors, or any other TellovantException whose code is 101.
  static bool isConflict(const TellovantException& error);

  static auto injection() {
    return internal::core::component::describe<AddAuthIdentityUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }

 private:
  class AdditionCallback;
  class ConflictUserCallback;

  // The second run: fetches the owner of `identity` and reports it through `callback`.
  void fetchConflictUser(std::shared_ptr<AuthIdentity> identity, std::shared_ptr<AddAuthIdentityCallback> callback);
};

}  // namespace tellovant::sdk::usermanagement

// Makes the device continue as the user who owns an auth identity: fetches that user (with the
// password that signs in as them), authenticates as them, and puts the new session data, current
// user, device up-time and push configuration in place of the old ones in the current repositories,
// then the stored credentials; registers for push when the app's settings ask for it, and raises the
// user-changed signal before the success. Nothing is rolled back when a later step fails. Make it with
// InjectorClass::create; one execute per object.
#pragma once

#include <memory>

#include "sdk/completion_callback.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/sign_in_use_case.h"

namespace tellovant::sdk::usermanagement {

class SwitchUserUseCase : public SignInUseCase {
 public:
  SwitchUserUseCase() = default;

  // Runs the switch (see the top of this file) and reports through `callback`: an invalid identity with
  // 204 before any server call, a refused identity or failed authentication with the server's code.
  // Raises IllegalArgumentException at once for a null identity ("Can not execute SwitchUserUseCase with
  // null authIdentity") or callback ("Can not execute SwitchUserUseCase with null callback").
  void execute(std::shared_ptr<AuthIdentity> identity, std::shared_ptr<CompletionCallback> callback);
};

}  // namespace tellovant::sdk::usermanagement

// Continues the device as a new anonymous user (the user reset): stops analytics dispatch and sends
// the events queued so far in the old user's session, authenticates without credentials, puts the new
// session data, user, device up-time and push configuration into the current repositories and the
// new credentials into storage, registers for push when the app's settings ask for it, raises the
// user-changed signal and starts dispatch again. Reports once, after the last step; nothing done
// before a failing step is undone, but dispatch starts again after a failure too. Make it with InjectorClass::create; one execute per object.
#pragma once

#include <memory>

#include "sdk/completion_callback.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/usermanagement/sign_in_use_case.h"

namespace tellovant::sdk::usermanagement {

class AuthenticateUserUseCase final : public SignInUseCase {
 public:
  AuthenticateUserUseCase() = default;

  // Runs the reset in the background and reports to `callback` on the main-thread scheduler. A null
  // callback raises NullPointerException at once.
  void execute(std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<AuthenticateUserUseCase>()
        .extends<SignInUseCase>()
        .inject(&AuthenticateUserUseCase::analyticsDispatcher_);
  }

 private:
  std::shared_ptr<internal::analytics::AnalyticsDispatcher> analyticsDispatcher_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

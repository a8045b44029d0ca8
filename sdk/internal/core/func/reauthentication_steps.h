// The three steps with which an expired session is renewed: load the stored credentials of the
// session's app, authenticate with them (or anonymously when there are none), and store the new session
// data in the session repository. The users subsystem owns the steps; InvalidSessionHandlerFunc receives
// this factory by injection and asks it for new step objects for every re-authentication.
// Implementations are safe to call from any thread.
#pragma once

#include <memory>
#include <optional>

#include "sdk/internal/core/app_id.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/user_credentials.h"

namespace tellovant::sdk::internal::core::func {

class ReauthenticationSteps {
 public:
  // App id (absent raises IllegalArgumentException) to the stored credentials of the device's user for
  // that app, or null.
  using LoadUserCredentialsStep =
      functional::Func1<std::optional<AppId>, std::shared_ptr<usermanagement::UserCredentials>>;
  // Credentials or null to the stream of the server's answer to the authentication.
  using AuthenticateStep =
      functional::Func1<std::shared_ptr<usermanagement::UserCredentials>,
                        functional::reactive::Observable<std::shared_ptr<usermanagement::AuthResponse>>>;
  // Stores the answer's session data in the current session repository and passes the answer on.
  using SaveSessionDataStep =
      functional::Func1<std::shared_ptr<usermanagement::AuthResponse>, std::shared_ptr<usermanagement::AuthResponse>>;

  virtual ~ReauthenticationSteps() = default;

  // Each call gives a new step with its collaborators in place.
  virtual std::shared_ptr<LoadUserCredentialsStep> newLoadUserCredentialsFromLocalStorageFunc() = 0;
  virtual std::shared_ptr<AuthenticateStep> newAuthenticateFunc() = 0;
  virtual std::shared_ptr<SaveSessionDataStep> newSaveSessionDataToSessionRepoFunc() = 0;
};

}  // namespace tellovant::sdk::internal::core::func

// The step that opens a session for the device's user: with stored credentials as that user, without
// them as a new anonymous user whom the server creates. The app id comes from the current session
// repository. Make it with InjectorClass::create; runs on its caller's thread, and the returned stream
// makes the one server call when subscribed.
#pragma once

#include <memory>
#include <string>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/usermanagement/auth_request.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/user_credentials.h"

namespace tellovant::sdk::usermanagement {

class AuthenticateFunc : public internal::core::func::ReauthenticationSteps::AuthenticateStep {
 public:
  AuthenticateFunc() = default;

  // The server's authentication for createAuthRequest of the session's app id and `credentials`
  // (null: anonymous). A session without an app id raises IllegalArgumentException "Can not call
  // AuthenticateFunc with null appId"; the session repository holder's failures pass out.
  internal::functional::reactive::Observable<std::shared_ptr<AuthResponse>> call(
      std::shared_ptr<UserCredentials> credentials) override;

  // A request for `appId` with the injected super properties and, when `credentials` are given, their
  // user id and password.
  std::shared_ptr<AuthRequest> createAuthRequest(std::string appId,
                                                 const std::shared_ptr<UserCredentials>& credentials) const;

  static auto injection() {
    return internal::core::component::describe<AuthenticateFunc>()
        .inject(&AuthenticateFunc::communicationLayer_)
        .inject(&AuthenticateFunc::coreSessionRepoHolder_)
        .inject(&AuthenticateFunc::superProperties_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
  std::shared_ptr<internal::core::communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // injected
  std::shared_ptr<internal::core::SuperProperties> superProperties_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

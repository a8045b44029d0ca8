// The step that stores what an authentication granted in the current session repository: the session
// id, the server time, the media-upload settings and the application info, in that order. The user
// and the credentials are stored by other steps. Make it with InjectorClass::create; runs on its
// caller's thread.
#pragma once

#include <memory>

#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/usermanagement/auth_response.h"

namespace tellovant::sdk::usermanagement {

class SaveSessionDataToSessionRepoFunc : public internal::core::func::ReauthenticationSteps::SaveSessionDataStep {
 public:
  SaveSessionDataToSessionRepoFunc() = default;

  // Stores the answer's session data and returns the answer. A null answer raises
  // IllegalArgumentException "Can not save session data from null authResponse"; an answer without a
  // session id raises the session repository's IllegalArgumentException before anything is stored.
  std::shared_ptr<AuthResponse> call(std::shared_ptr<AuthResponse> authResponse) override;

  static auto injection() {
    return internal::core::component::describe<SaveSessionDataToSessionRepoFunc>().inject(
        &SaveSessionDataToSessionRepoFunc::coreSessionRepoHolder_);
  }

 private:
  std::shared_ptr<internal::core::communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

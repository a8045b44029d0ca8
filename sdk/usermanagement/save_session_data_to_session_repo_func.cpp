/*
 * Copies the session values of an authentication answer into the session repository and passes the
 * answer on, so it can sit in the middle of a sign-in stream.
 */
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"

#include <string>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

std::shared_ptr<AuthResponse> SaveSessionDataToSessionRepoFunc::call(std::shared_ptr<AuthResponse> authResponse) {
  internal::core::util::Check::Argument::is(authResponse != nullptr,
                                            "Can not save session data from null authResponse");
  // The holder is asked on each call, so a step created earlier still writes to the repository
  // held when the answer arrives.
  const auto repo = internal::core::component::requireInjected(coreSessionRepoHolder_, "coreSessionRepoHolder").get();
  if (!repo) throw internal::core::exception::NullPointerException(std::string("There is no session repository"));
  // Goes first because the repository refuses a missing session id by throwing, which keeps the
  // other three values unchanged.
  repo->setSessionId(authResponse->getSessionId());
  repo->setServerTime(authResponse->getServerTime());
  repo->setMediaUploadSettings(authResponse->getMediaUploadSettings());
  repo->setApplicationInfo(authResponse->getApplicationInfo());
  return authResponse;
}

}  // namespace tellovant::sdk::usermanagement

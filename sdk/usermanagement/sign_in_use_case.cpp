/*
 * Extends an authentication stream with the steps that make its answer the current session and
 * user. The answer itself travels only as far as the adopting step; from there the pair of app id
 * and user goes on to the credentials step, and the later steps get no data from it.
 */
#include "sdk/usermanagement/sign_in_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/util/sdk_utils.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"
#include "sdk/usermanagement/user_changed_use_case.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::InjectorClass;
using internal::core::component::requireInjected;
using internal::functional::Void;
using internal::functional::reactive::Observable;

Observable<Void> SignInUseCase::adoptAuthenticatedUser(Observable<std::shared_ptr<AuthResponse>> authenticated) const {
  // All six dependencies are checked while the stream is composed, so a missing one shows before
  // any step has changed the session. The lambdas below then capture the pointers by value rather
  // than this object, which keeps what they use alive for as long as the stream.
  requireInjected(coreSessionRepo_, "coreSessionRepo");
  requireInjected(userManagementUserRepo_, "userManagementUserRepo");
  requireInjected(analyticsRepo_, "analyticsRepo");
  requireInjected(superProperties_, "superProperties");
  requireInjected(pushNotificationsConfigSessionRepo_, "pushNotificationsConfigSessionRepo");
  requireInjected(metaDataReader_, "metaDataReader");

  // Takes the authenticated user as the current one with the rest of the session's data, and gives
  // the pair whose credentials are stored next.
  auto adopt = [sessionRepo = coreSessionRepo_, userRepo = userManagementUserRepo_, analytics = analyticsRepo_,
                properties = superProperties_,
                pushRepo = pushNotificationsConfigSessionRepo_](std::shared_ptr<AuthResponse> answer) {
    userRepo->setPrivateUser(answer->getPrivateUser());
    analytics->setSystemUpTime(properties->getSystemUpTime());
    pushRepo->setConfigs(answer->getPushNotificationsConfigs());
    // Reads the user back from the repository just written, so the credentials stored next are
    // those of the current user.
    return SaveUserCredentialsToLocalStorageFunc::AppIdAndUser::nullableTupleFrom(sessionRepo->getAppId(),
                                                                                  userRepo->getPrivateUser());
  };
  auto isAutoRegisterForPushEnabled = [reader = metaDataReader_](Void) {
    return internal::util::SdkUtils::isAutoRegisterForPushEnabled(reader);
  };
  // The use case is created inside the lambda, when the signal is due and the new user is already
  // in place, not while the stream is composed.
  auto signalUserChanged = [](Void) {
    InjectorClass::create<UserChangedUseCase>()->execute();
    return Void{};
  };

  // The session step leads because it throws on an answer without a session id, and the current
  // user and stored credentials then stay as they were. The signal comes last, so whoever reacts
  // to it finds the session, user and credentials steps finished.
  return std::move(authenticated)
      .map(InjectorClass::create<SaveSessionDataToSessionRepoFunc>())
      .map(adopt)
      .map(InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>())
      .map(isAutoRegisterForPushEnabled)
      .map(InjectorClass::create<pushnotifications::RegisterForPushNotificationsFunc>())
      .map(signalUserChanged);
}

}  // namespace tellovant::sdk::usermanagement

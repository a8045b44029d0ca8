#include "sdk/usermanagement/switch_user_use_case.h"

#include <string>
#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/util/sdk_utils.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/fetch_private_user_func.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"
#include "sdk/usermanagement/user_changed_use_case.h"
#include "sdk/usermanagement/validate_identity_func.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::InjectorClass;
using internal::core::component::requireInjected;
using internal::core::util::Check;
using internal::functional::Void;

void SwitchUserUseCase::execute(std::shared_ptr<AuthIdentity> identity, std::shared_ptr<CompletionCallback> callback) {
  Check::Argument::is(identity != nullptr, "Can not execute SwitchUserUseCase with null authIdentity");
  Check::Argument::is(callback != nullptr, "Can not execute SwitchUserUseCase with null callback");
  requireInjected(coreSessionRepo_, "coreSessionRepo");
  requireInjected(userManagementUserRepo_, "userManagementUserRepo");
  requireInjected(analyticsRepo_, "analyticsRepo");
  requireInjected(superProperties_, "superProperties");
  requireInjected(pushNotificationsConfigSessionRepo_, "pushNotificationsConfigSessionRepo");
  requireInjected(metaDataReader_, "metaDataReader");

  // The owner's id and password.
  auto credentialsOf = [](std::shared_ptr<PrivateUser> owner) {
    if (!owner) throw internal::core::exception::NullPointerException(std::string("The identity has no owner"));
    return std::make_shared<UserCredentials>(owner->getId(), PrivateUserAccessHelper(*owner).getPassword());
  };
  // Takes the authenticated user as the current one with the rest of the session's data, and gives
  // the pair whose credentials are stored next.
  auto adopt = [sessionRepo = coreSessionRepo_, userRepo = userManagementUserRepo_, analyticsRepo = analyticsRepo_,
                superProperties = superProperties_,
                pushRepo = pushNotificationsConfigSessionRepo_](std::shared_ptr<AuthResponse> answer) {
    userRepo->setPrivateUser(answer->getPrivateUser());
    analyticsRepo->setSystemUpTime(superProperties->getSystemUpTime());
    pushRepo->setConfigs(answer->getPushNotificationsConfigs());
    return SaveUserCredentialsToLocalStorageFunc::AppIdAndUser::nullableTupleFrom(sessionRepo->getAppId(),
                                                                                  userRepo->getPrivateUser());
  };
  auto isAutoRegisterForPushEnabled = [metaDataReader = metaDataReader_](Void) {
    return internal::util::SdkUtils::isAutoRegisterForPushEnabled(metaDataReader);
  };
  auto signalUserChanged = [](Void) {
    InjectorClass::create<UserChangedUseCase>()->execute();
    return Void{};
  };

  auto chain = Observable<std::shared_ptr<AuthIdentity>>::just(std::move(identity))
                   .map(ValidateIdentityFunc::create())
                   .flatMap(InjectorClass::create<FetchPrivateUserFunc>())
                   .map(credentialsOf)
                   .flatMap(InjectorClass::create<AuthenticateFunc>())
                   .map(InjectorClass::create<SaveSessionDataToSessionRepoFunc>())
                   .map(adopt)
                   .map(InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>())
                   .map(isAutoRegisterForPushEnabled)
                   .map(InjectorClass::create<pushnotifications::RegisterForPushNotificationsFunc>())
                   .map(signalUserChanged);
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement

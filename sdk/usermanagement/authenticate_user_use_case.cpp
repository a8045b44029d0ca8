#include "sdk/usermanagement/authenticate_user_use_case.h"

#include <utility>

#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/util/sdk_utils.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"
#include "sdk/usermanagement/user_changed_use_case.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::InjectorClass;
using internal::core::component::requireInjected;
using internal::functional::Void;

void AuthenticateUserUseCase::execute(std::shared_ptr<CompletionCallback> callback) {
  requireInjected(coreSessionRepo_, "coreSessionRepo");
  requireInjected(userManagementUserRepo_, "userManagementUserRepo");
  requireInjected(analyticsRepo_, "analyticsRepo");
  requireInjected(superProperties_, "superProperties");
  requireInjected(pushNotificationsConfigSessionRepo_, "pushNotificationsConfigSessionRepo");
  requireInjected(analyticsDispatcher_, "analyticsDispatcher");
  requireInjected(metaDataReader_, "metaDataReader");

  auto dispatcher = analyticsDispatcher_;
  auto stopDispatching = [dispatcher](Void) {
    dispatcher->stopDispatching();
    return Void{};
  };
  auto sendQueuedEvents = [](Void) {
    return InjectorClass::create<internal::analytics::SendQueuedAnalyticsEventsUseCase>()->observe();
  };
  auto noCredentials = [](Void) { return std::shared_ptr<UserCredentials>(); };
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
  auto startDispatching = [dispatcher](Void) {
    dispatcher->startDispatching();
    return Void{};
  };

  auto chain = Observable<Void>::just()
                   .map(stopDispatching)
                   .flatMap(sendQueuedEvents)
                   .map(noCredentials)
                   .flatMap(InjectorClass::create<AuthenticateFunc>())
                   .map(InjectorClass::create<SaveSessionDataToSessionRepoFunc>())
                   .map(adopt)
                   .map(InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>())
                   .map(isAutoRegisterForPushEnabled)
                   .map(InjectorClass::create<pushnotifications::RegisterForPushNotificationsFunc>())
                   .map(signalUserChanged)
                   .map(startDispatching);
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement

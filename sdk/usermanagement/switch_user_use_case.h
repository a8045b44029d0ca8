// Makes the device continue as the user who owns an auth identity: fetches that user (with the
// password that signs in as them), authenticates as them, and puts the new session data, current
// user, device up-time and push configuration in place of the old ones in the current repositories,
// then the stored credentials; registers for push when the app's settings ask for it, and raises the
// user-changed signal before the success. Nothing is rolled back when a later step fails. Make it with
// InjectorClass::create; one execute per object.
#pragma once

#include <memory>

#include "sdk/completion_callback.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/adopt_authenticated_user.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::usermanagement {

class SwitchUserUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  SwitchUserUseCase() = default;

  // Runs the switch (see the top of this file) and reports through `callback`: an invalid identity with
  // 204 before any server call, a refused identity or failed authentication with the server's code.
  // Raises IllegalArgumentException at once for a null identity ("Can not execute SwitchUserUseCase with
  // null authIdentity") or callback ("Can not execute SwitchUserUseCase with null callback").
  void execute(std::shared_ptr<AuthIdentity> identity, std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<SwitchUserUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>()
        .inject(&SwitchUserUseCase::coreSessionRepo_)
        .inject(&SwitchUserUseCase::userManagementUserRepo_)
        .inject(&SwitchUserUseCase::analyticsRepo_)
        .inject(&SwitchUserUseCase::superProperties_)
        .inject(&SwitchUserUseCase::pushNotificationsConfigSessionRepo_)
        .inject(&SwitchUserUseCase::metaDataReader_);
  }

 private:
  AuthenticatedUserAdoption adoption() const {
    return {coreSessionRepo_, userManagementUserRepo_, analyticsRepo_,
            superProperties_, pushNotificationsConfigSessionRepo_, metaDataReader_};
  }

  std::shared_ptr<internal::core::repository::CoreSessionRepo> coreSessionRepo_;                  // injected
  std::shared_ptr<UserManagementUserRepo> userManagementUserRepo_;                                // injected
  std::shared_ptr<internal::analytics::AnalyticsRepo> analyticsRepo_;                             // injected
  std::shared_ptr<internal::core::SuperProperties> superProperties_;                              // injected
  std::shared_ptr<pushnotifications::PushNotificationsConfigSessionRepo> pushNotificationsConfigSessionRepo_;  // injected
  std::shared_ptr<internal::core::MetaDataReader> metaDataReader_;                                // injected
};

}  // namespace tellovant::sdk::usermanagement

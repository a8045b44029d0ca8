// Continues the device as a new anonymous user (the user reset): stops analytics dispatch and sends
// the events queued so far in the old user's session, authenticates without credentials, puts the new
// session data, user, device up-time and push configuration into the current repositories and the
// new credentials into storage, registers for push when the app's settings ask for it, raises the
// user-changed signal and starts dispatch again. Reports once, after the last step; nothing done
// before a failing step is undone. Make it with InjectorClass::create; one execute per object.
#pragma once

#include <memory>

#include "sdk/completion_callback.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/adopt_authenticated_user.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::usermanagement {

class AuthenticateUserUseCase final : public internal::core::usecase::AsyncUseCase {
 public:
  AuthenticateUserUseCase() = default;

  // Runs the reset in the background and reports to `callback` on the main-thread scheduler. A null
  // callback raises NullPointerException at once.
  void execute(std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<AuthenticateUserUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>()
        .inject(&AuthenticateUserUseCase::coreSessionRepo_)
        .inject(&AuthenticateUserUseCase::userManagementUserRepo_)
        .inject(&AuthenticateUserUseCase::analyticsRepo_)
        .inject(&AuthenticateUserUseCase::superProperties_)
        .inject(&AuthenticateUserUseCase::pushNotificationsConfigSessionRepo_)
        .inject(&AuthenticateUserUseCase::analyticsDispatcher_)
        .inject(&AuthenticateUserUseCase::metaDataReader_);
  }

 private:
  AuthenticatedUserAdoption adoption() const {
    return {coreSessionRepo_, userManagementUserRepo_, analyticsRepo_,
            superProperties_, pushNotificationsConfigSessionRepo_, metaDataReader_};
  }

  std::shared_ptr<internal::core::repository::CoreSessionRepo> coreSessionRepo_;                 // injected
  std::shared_ptr<UserManagementUserRepo> userManagementUserRepo_;                               // injected
  std::shared_ptr<internal::analytics::AnalyticsRepo> analyticsRepo_;                            // injected
  std::shared_ptr<internal::core::SuperProperties> superProperties_;                             // injected
  std::shared_ptr<pushnotifications::PushNotificationsConfigSessionRepo> pushNotificationsConfigSessionRepo_;  // injected
  std::shared_ptr<internal::analytics::AnalyticsDispatcher> analyticsDispatcher_;                // injected
  std::shared_ptr<internal::core::MetaDataReader> metaDataReader_;                               // injected
};

}  // namespace tellovant::sdk::usermanagement

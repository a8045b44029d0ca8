// The base of the use cases that sign a user in once the library runs (the user reset and the switch of
// user): what makes an authentication's answer the current session and user.
#pragma once

#include <memory>

#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::usermanagement {

class SignInUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  static auto injection() {
    return internal::core::component::describe<SignInUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>()
        .inject(&SignInUseCase::coreSessionRepo_)
        .inject(&SignInUseCase::userManagementUserRepo_)
        .inject(&SignInUseCase::analyticsRepo_)
        .inject(&SignInUseCase::superProperties_)
        .inject(&SignInUseCase::pushNotificationsConfigSessionRepo_)
        .inject(&SignInUseCase::metaDataReader_);
  }

 protected:
  // `authenticated` followed by the steps that adopt its answer: the session data, the user with the
  // analytics up-time and the push configuration, the stored credentials, push registration as the
  // settings ask, then the user-changed signal.
  internal::functional::reactive::Observable<internal::functional::Void> adoptAuthenticatedUser(
      internal::functional::reactive::Observable<std::shared_ptr<AuthResponse>> authenticated) const;

 private:
  std::shared_ptr<internal::core::repository::CoreSessionRepo> coreSessionRepo_;                 // injected
  std::shared_ptr<UserManagementUserRepo> userManagementUserRepo_;                               // injected
  std::shared_ptr<internal::analytics::AnalyticsRepo> analyticsRepo_;                            // injected
  std::shared_ptr<internal::core::SuperProperties> superProperties_;                             // injected
  std::shared_ptr<pushnotifications::PushNotificationsConfigSessionRepo> pushNotificationsConfigSessionRepo_;  // injected
  std::shared_ptr<internal::core::MetaDataReader> metaDataReader_;                               // injected
};

}  // namespace tellovant::sdk::usermanagement

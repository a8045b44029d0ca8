#pragma once

#include <memory>

#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::usermanagement {

// What makes an authentication's answer the current session and user once the library runs, shared by
// the use cases that sign a user in: the session data, the user with the analytics up-time and the push
// configuration, the stored credentials, push registration as the settings ask, then the user-changed
// signal.
struct AuthenticatedUserAdoption {
  std::shared_ptr<internal::core::repository::CoreSessionRepo> coreSessionRepo;
  std::shared_ptr<UserManagementUserRepo> userManagementUserRepo;
  std::shared_ptr<internal::analytics::AnalyticsRepo> analyticsRepo;
  std::shared_ptr<internal::core::SuperProperties> superProperties;
  std::shared_ptr<pushnotifications::PushNotificationsConfigSessionRepo> pushNotificationsConfigSessionRepo;
  std::shared_ptr<internal::core::MetaDataReader> metaDataReader;

  // `authenticated` followed by the steps above.
  internal::functional::reactive::Observable<internal::functional::Void> after(
      internal::functional::reactive::Observable<std::shared_ptr<AuthResponse>> authenticated) const;
};

}  // namespace tellovant::sdk::usermanagement

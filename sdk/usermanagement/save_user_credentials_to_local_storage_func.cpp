/*
 * Unpacks the pair of app id and user, and passes the user's id and password to
 * StoredUserCredentials, which does the writing.
 */
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/stored_user_credentials.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::Check;

void SaveUserCredentialsToLocalStorageFunc::callVoid(std::shared_ptr<AppIdAndUser> appIdAndUser) {
  Check::Argument::is(appIdAndUser != nullptr, "Can not persist null appId and private user");
  const auto& user = appIdAndUser->second();
  // The user is checked before the app id, so a pair lacking both reports the user.
  Check::Argument::is(user != nullptr, "Can not persist null private user");
  const auto& appId = appIdAndUser->first();
  Check::Argument::is(appId.has_value(), "Can not persist null app id");
  // A user without an id or password raises nothing here: save logs a warning and keeps the
  // credentials stored before.
  StoredUserCredentials::save(internal::core::component::requireInjected(localStorage_, "localStorage"),
                              appId->getValue(), user->getId(), PrivateUserAccessHelper(*user).getPassword());
}

}  // namespace tellovant::sdk::usermanagement

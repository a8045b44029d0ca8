// The step that stores the credentials of a user the server authenticated, for the session's app, so
// that the next start signs in as that user (format and commit order: StoredUserCredentials). Make it
// with InjectorClass::create; runs on its caller's thread.
#pragma once

#include <memory>
#include <optional>

#include "sdk/internal/core/app_id.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/tuple.h"
#include "sdk/usermanagement/private_user.h"

namespace tellovant::sdk::usermanagement {

class SaveUserCredentialsToLocalStorageFunc
    : public internal::functional::VoidFunc1<
          std::shared_ptr<internal::functional::Tuple<std::optional<internal::core::AppId>, std::shared_ptr<PrivateUser>>>> {
 public:
  using AppIdAndUser = internal::functional::Tuple<std::optional<internal::core::AppId>, std::shared_ptr<PrivateUser>>;

  SaveUserCredentialsToLocalStorageFunc() = default;

  // Stores the user's id and password for the app id. Raises IllegalArgumentException, checked in this
  // order and before anything is written: "Can not persist null appId and private user" (no pair),
  // "Can not persist null private user", "Can not persist null app id".
  void callVoid(std::shared_ptr<AppIdAndUser> appIdAndUser) override;

  static auto injection() {
    return internal::core::component::describe<SaveUserCredentialsToLocalStorageFunc>().inject(
        &SaveUserCredentialsToLocalStorageFunc::localStorage_);
  }

 private:
  std::shared_ptr<internal::core::LocalStorage> localStorage_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

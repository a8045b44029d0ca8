// The step that loads the stored credentials of the device's user for the session's app (see
// StoredUserCredentials for the format). Make it with InjectorClass::create, which injects the
// LocalStorage; runs on its caller's thread.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "sdk/internal/core/app_id.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/usermanagement/user_credentials.h"

namespace tellovant::sdk::usermanagement {

class LoadUserCredentialsFromLocalStorageFunc
    : public internal::core::func::ReauthenticationSteps::LoadUserCredentialsStep {
 public:
  LoadUserCredentialsFromLocalStorageFunc() = default;

  // loadUserCredentials.
  std::shared_ptr<UserCredentials> call(std::optional<internal::core::AppId> appId) override;
  // The stored user id and password when both are stored and were stored for `appId`; otherwise null.
  // An absent app id raises IllegalArgumentException "Can not load credentials for null AppId".
  std::shared_ptr<UserCredentials> loadUserCredentials(const std::optional<internal::core::AppId>& appId);
  // Whether a user id and a password are stored.
  bool areStoredUserCredentialsValid();
  // Whether the stored credentials belong to the app `appId` (exact comparison).
  bool areStoredUserCredentialsForApplication(std::string_view appId);

  static auto injection() {
    return internal::core::component::describe<LoadUserCredentialsFromLocalStorageFunc>().inject(
        &LoadUserCredentialsFromLocalStorageFunc::localStorage_);
  }

 private:
  internal::core::LocalStorage& storage() const;

  std::shared_ptr<internal::core::LocalStorage> localStorage_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

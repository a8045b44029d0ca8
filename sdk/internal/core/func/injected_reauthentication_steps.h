// ReauthenticationSteps over three step classes: every request makes a new step with
// InjectorClass::create, so each receives its collaborators from the default injector as any injected
// object does. The users subsystem registers one over its step classes:
//
//   resolver.injectComponentInstance<ReauthenticationSteps>(
//       std::make_shared<InjectedReauthenticationSteps<LoadUserCredentialsFromLocalStorageFunc,
//                                                      AuthenticateFunc, SaveSessionDataToSessionRepoFunc>>());
//
// Stateless; safe from any thread.
#pragma once

#include <memory>
#include <type_traits>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/func/reauthentication_steps.h"

namespace tellovant::sdk::internal::core::func {

template <class Load, class Authenticate, class Save>
class InjectedReauthenticationSteps final : public ReauthenticationSteps {
  static_assert(std::is_convertible_v<Load*, LoadUserCredentialsStep*>, "Load must be a LoadUserCredentialsStep");
  static_assert(std::is_convertible_v<Authenticate*, AuthenticateStep*>, "Authenticate must be an AuthenticateStep");
  static_assert(std::is_convertible_v<Save*, SaveSessionDataStep*>, "Save must be a SaveSessionDataStep");

 public:
  std::shared_ptr<LoadUserCredentialsStep> newLoadUserCredentialsFromLocalStorageFunc() override {
    return component::InjectorClass::create<Load>();
  }
  std::shared_ptr<AuthenticateStep> newAuthenticateFunc() override {
    return component::InjectorClass::create<Authenticate>();
  }
  std::shared_ptr<SaveSessionDataStep> newSaveSessionDataToSessionRepoFunc() override {
    return component::InjectorClass::create<Save>();
  }
};

}  // namespace tellovant::sdk::internal::core::func

// The step that adds an auth identity to the current user on the server; its stream gives the current
// user as the server holds it afterwards. Make it with InjectorClass::create; runs on its caller's
// thread, the call when the stream is subscribed.
#pragma once

#include <memory>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/auth_identity.h"

namespace tellovant::sdk::usermanagement {

class AddAuthIdentityFunc
    : public internal::functional::Func1<std::shared_ptr<AuthIdentity>,
                                         internal::core::communication::CommunicationLayer::PrivateUserResult> {
 public:
  AddAuthIdentityFunc() = default;

  // A null identity raises IllegalArgumentException "Can not call AddIdentityFunc with null authIdentity".
  internal::core::communication::CommunicationLayer::PrivateUserResult call(std::shared_ptr<AuthIdentity> identity) override;

  static auto injection() {
    return internal::core::component::describe<AddAuthIdentityFunc>().inject(&AddAuthIdentityFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

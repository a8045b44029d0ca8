// The step that sends a change of the current user to the server; its stream gives the whole user as
// the server holds it afterwards. Also carries the friends-list hash. Make it with
// InjectorClass::create; runs on its caller's thread, the call when the stream is subscribed.
#pragma once

#include <memory>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/user_update_internal.h"

namespace tellovant::sdk::usermanagement {

class SetUserDetailsFunc
    : public internal::functional::Func1<std::shared_ptr<UserUpdateInternal>,
                                         internal::core::communication::CommunicationLayer::PrivateUserResult> {
 public:
  SetUserDetailsFunc() = default;

  // The server's user update for `update`, converted now. A null update raises IllegalArgumentException
  // "Can not call SetUserDetailsFunc with null userUpdate" before the communication layer is touched.
  internal::core::communication::CommunicationLayer::PrivateUserResult call(
      std::shared_ptr<UserUpdateInternal> update) override;

  static auto injection() {
    return internal::core::component::describe<SetUserDetailsFunc>().inject(&SetUserDetailsFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

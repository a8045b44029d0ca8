// The step that fetches the user who owns an auth identity, with the user id and password that sign in
// as that user (the server hands them out for a valid identity). Make it with InjectorClass::create,
// or give it its communication layer; runs on its caller's thread, the call when the stream is
// subscribed.
#pragma once

#include <memory>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/auth_identity.h"

namespace tellovant::sdk::usermanagement {

class FetchPrivateUserFunc
    : public internal::functional::Func1<std::shared_ptr<AuthIdentity>,
                                         internal::core::communication::CommunicationLayer::PrivateUserResult> {
 public:
  FetchPrivateUserFunc() = default;
  explicit FetchPrivateUserFunc(std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer)
      : communicationLayer_(std::move(communicationLayer)) {}

  // A null identity raises IllegalArgumentException "Can not call FetchPrivateUserFunc with null
  // authIdentity".
  internal::core::communication::CommunicationLayer::PrivateUserResult call(std::shared_ptr<AuthIdentity> identity) override;

  static auto injection() {
    return internal::core::component::describe<FetchPrivateUserFunc>().inject(&FetchPrivateUserFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected or given
};

}  // namespace tellovant::sdk::usermanagement

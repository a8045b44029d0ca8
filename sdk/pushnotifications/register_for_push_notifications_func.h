// The step that asks the platform to register for remote notifications: calls the injected
// PushRegistrator with the flag it is given (a false flag is passed on as false). Make it with
// InjectorClass::create; a new instance per use. Runs on its caller's thread.
#pragma once

#include <memory>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/pushnotifications/push_registrator.h"

namespace tellovant::sdk::pushnotifications {

class RegisterForPushNotificationsFunc : public internal::functional::VoidFunc1<bool> {
 public:
  RegisterForPushNotificationsFunc() = default;
  explicit RegisterForPushNotificationsFunc(std::shared_ptr<PushRegistrator> pushRegistrator)
      : pushRegistrator_(std::move(pushRegistrator)) {}

  // Raises NullPointerException when no registrator was injected.
  void callVoid(bool flag) override {
    if (!pushRegistrator_) {
      throw internal::core::exception::NullPointerException(std::string("pushRegistrator can not be null"));
    }
    pushRegistrator_->registerForPushNotifications(flag);
  }

  static auto injection() {
    return internal::core::component::describe<RegisterForPushNotificationsFunc>().inject(
        &RegisterForPushNotificationsFunc::pushRegistrator_);
  }

 private:
  std::shared_ptr<PushRegistrator> pushRegistrator_;  // injected
};

}  // namespace tellovant::sdk::pushnotifications

// Re-sends the device's session properties (app, SDK and device data, the SDK language included) for
// the running session, after the language changed. The properties are read when execute is called;
// the call runs in the background and its outcome is only logged. Make it with InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::usermanagement {

class UpdateSessionUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  UpdateSessionUseCase() = default;

  // Starts the session update and returns at once. A runtime text the server does not know raises the
  // conversion's IllegalArgumentException here, before anything is sent.
  void execute();

  static auto injection() {
    return internal::core::component::describe<UpdateSessionUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>()
        .inject(&UpdateSessionUseCase::superProperties_);
  }

 private:
  std::shared_ptr<internal::core::SuperProperties> superProperties_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

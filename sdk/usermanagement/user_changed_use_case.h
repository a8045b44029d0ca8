// The user-changed signal: tells the host app, on the main thread, that the current user changed.
// Raised after an initialisation, a user reset and a switch of user. The listener is read from
// CoreAppRepo when the posted task runs, so a listener set or removed in between is the one that
// counts; every raise posts its own task. Make it with InjectorClass::create; execute may be called
// from any thread.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/ui_thread_handler.h"
#include "sdk/internal/core/usecase/use_case.h"

namespace tellovant::sdk::usermanagement {

class UserChangedUseCase : public internal::core::usecase::UseCase {
 public:
  UserChangedUseCase() = default;

  // Posts the call of the host's OnUserChangedListener, when one is set then, and returns at once.
  void execute();

  static auto injection() {
    return internal::core::component::describe<UserChangedUseCase>()
        .inject(&UserChangedUseCase::coreAppRepo_)
        .inject(&UserChangedUseCase::uiThreadHandler_);
  }

 private:
  std::shared_ptr<internal::core::repository::CoreAppRepo> coreAppRepo_;  // injected
  std::shared_ptr<internal::core::UiThreadHandler> uiThreadHandler_;      // injected
};

}  // namespace tellovant::sdk::usermanagement

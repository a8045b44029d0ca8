// The SessionStateChecker of the running SDK: the session is initialised exactly when the SESSION scope
// of the core app repository is INITIALIZED. Reads the state under the repository's lock, so it may be
// asked from any thread.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/session_state_checker.h"

namespace tellovant::sdk::internal::core {

class RepoSessionStateChecker final : public SessionStateChecker {
 public:
  // A null repository raises NullPointerException.
  explicit RepoSessionStateChecker(std::shared_ptr<repository::CoreAppRepo> coreAppRepo);

  bool isInitialized() override;

  static auto injection() {
    return component::describe<RepoSessionStateChecker>().injectConstructor(
        component::param<repository::CoreAppRepo>());
  }

 private:
  const std::shared_ptr<repository::CoreAppRepo> coreAppRepo_;
};

}  // namespace tellovant::sdk::internal::core

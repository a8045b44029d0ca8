/*
 * Answers whether the session is ready by asking the shared repository for the SESSION state on
 * every call. Nothing is cached, so a change of state shows at the very next question.
 */
#include "sdk/internal/core/repo_session_state_checker.h"

#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core {

RepoSessionStateChecker::RepoSessionStateChecker(std::shared_ptr<repository::CoreAppRepo> coreAppRepo)
    : coreAppRepo_(std::move(coreAppRepo)) {
  // Tests the member, because the parameter has already been moved from.
  if (!coreAppRepo_) throw exception::NullPointerException(std::string("coreAppRepo can not be null"));
}

bool RepoSessionStateChecker::isInitialized() {
  return coreAppRepo_->getScopeState(repository::RepositoryScope::SESSION) == repository::ScopeState::INITIALIZED;
}

}  // namespace tellovant::sdk::internal::core

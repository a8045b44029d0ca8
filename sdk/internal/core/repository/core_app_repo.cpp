/*
 * Tracks initialisation progress per scope and keeps two hooks beside it, all behind one mutex.
 * That mutex is not recursive, so a method holding it must not call another that locks; the
 * combined steps therefore work on the array directly instead of going through setState or
 * getScopeState.
 */
#include "sdk/internal/core/repository/core_app_repo.h"

#include <utility>

namespace tellovant::sdk::internal::core::repository {

CoreAppRepo::CoreAppRepo() { reset(); }

void CoreAppRepo::reset() {
  std::lock_guard guard(lock_);
  scopeStates_.fill(ScopeState::UNINITIALIZED);
}

// Writes whatever state it is given without looking at the old one, so keeping the transitions in
// order is up to the callers. The ordinal is the index (APP 0, SESSION 1, USER 2); a further scope
// would need a larger array.
void CoreAppRepo::setState(RepositoryScope scope, ScopeState state) {
  std::lock_guard guard(lock_);
  scopeStates_[static_cast<size_t>(scope.ordinal())] = state;
}

ScopeState CoreAppRepo::getScopeState(RepositoryScope scope) const {
  std::lock_guard guard(lock_);
  return scopeStates_[static_cast<size_t>(scope.ordinal())];
}

void CoreAppRepo::startInitialization(RepositoryScope scope) { setState(scope, ScopeState::INITIALIZING); }

void CoreAppRepo::completeInitialization(RepositoryScope scope) { setState(scope, ScopeState::INITIALIZED); }

void CoreAppRepo::initializationFailed(RepositoryScope scope) { setState(scope, ScopeState::UNINITIALIZED); }

// Of two concurrent callers, the first reads UNINITIALIZED and the second INITIALIZING, so only
// one of them goes on to initialise. Only SESSION is tested; USER is overwritten whatever it held.
ScopeState CoreAppRepo::tryStartInitialization() {
  std::lock_guard guard(lock_);
  ScopeState session = scopeStates_[RepositoryScope::SESSION];
  if (session == ScopeState::UNINITIALIZED) {
    scopeStates_[RepositoryScope::SESSION] = ScopeState::INITIALIZING;
    scopeStates_[RepositoryScope::USER] = ScopeState::INITIALIZING;
  }
  return session;
}

void CoreAppRepo::setOnInitialize(Task task) {
  std::lock_guard guard(lock_);
  onInitialize_ = std::move(task);
}

CoreAppRepo::Task CoreAppRepo::getOnInitializeListener() const {
  std::lock_guard guard(lock_);
  return onInitialize_;
}

bool CoreAppRepo::setOnInitializeUnlessInitialized(Task task) {
  std::lock_guard guard(lock_);
  // INITIALIZING still stores the task, since completion is yet to come.
  if (scopeStates_[RepositoryScope::SESSION] == ScopeState::INITIALIZED) return false;
  onInitialize_ = std::move(task);
  return true;
}

CoreAppRepo::Task CoreAppRepo::takeOnInitializeListener() {
  std::lock_guard guard(lock_);
  // The exchange empties the slot explicitly; a moved-from std::function has an unspecified value
  // and might not test as empty.
  return std::exchange(onInitialize_, nullptr);
}

void CoreAppRepo::setOnUserChangedListener(std::shared_ptr<usermanagement::OnUserChangedListener> listener) {
  std::lock_guard guard(lock_);
  onUserChangedListener_ = std::move(listener);
}

std::shared_ptr<usermanagement::OnUserChangedListener> CoreAppRepo::getOnUserChangedListener() const {
  std::lock_guard guard(lock_);
  return onUserChangedListener_;
}

}  // namespace tellovant::sdk::internal::core::repository

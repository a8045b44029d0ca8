// The APP-scope repository of the core: how far initialisation has got for each repository scope, the
// one action waiting for initialisation, and the host's user-changed listener. One lock guards all of
// it; each operation is one short step under it and never calls out, and the two check-then-act steps
// (tryStartInitialization, setOnInitializeUnlessInitialized) are single steps so that concurrent
// initialisations and queued actions cannot interleave between the check and the change.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>

#include "sdk/internal/core/repository/repository.h"
#include "sdk/internal/core/repository/scope_state.h"
#include "sdk/usermanagement/on_user_changed_listener.h"

namespace tellovant::sdk::internal::core::repository {

class CoreAppRepo : public Repository {
 public:
  using Task = std::function<void()>;

  // Every scope UNINITIALIZED, both hooks empty.
  CoreAppRepo();
  CoreAppRepo(const CoreAppRepo&) = delete;
  CoreAppRepo& operator=(const CoreAppRepo&) = delete;

  RepositoryScope getScope() const override { return RepositoryScope::APP; }

  ScopeState getScopeState(RepositoryScope scope) const;
  // scope := INITIALIZING.
  void startInitialization(RepositoryScope scope);
  // scope := INITIALIZED.
  void completeInitialization(RepositoryScope scope);
  // scope := UNINITIALIZED.
  void initializationFailed(RepositoryScope scope);
  // Reads the SESSION state and, when it is UNINITIALIZED, marks SESSION and then USER INITIALIZING, in
  // one step. Returns the SESSION state read: UNINITIALIZED means this call started initialisation.
  ScopeState tryStartInitialization();

  // Stores the action to run once initialised, replacing any stored before; an empty task clears the slot.
  void setOnInitialize(Task task);
  // The stored action, or an empty task.
  Task getOnInitializeListener() const;
  // Stores `task` unless the SESSION scope is INITIALIZED, in one step; returns whether it stored it.
  // When it did not, the caller runs the task itself.
  bool setOnInitializeUnlessInitialized(Task task);
  // Takes the stored action out of the slot, leaving it empty; so a stored action runs at most once.
  Task takeOnInitializeListener();

  // Stores the listener, replacing the previous one; null removes it.
  void setOnUserChangedListener(std::shared_ptr<usermanagement::OnUserChangedListener> listener);
  std::shared_ptr<usermanagement::OnUserChangedListener> getOnUserChangedListener() const;

 private:
  void reset();
  void setState(RepositoryScope scope, ScopeState state);

  mutable std::mutex lock_;
  std::array<ScopeState, 3> scopeStates_{ScopeState::UNINITIALIZED, ScopeState::UNINITIALIZED,
                                         ScopeState::UNINITIALIZED};  // by scope ordinal; guarded by lock_
  Task onInitialize_;                                                 // guarded by lock_
  std::shared_ptr<usermanagement::OnUserChangedListener> onUserChangedListener_;  // guarded by lock_
};

}  // namespace tellovant::sdk::internal::core::repository

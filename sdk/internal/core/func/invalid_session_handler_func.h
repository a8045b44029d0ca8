// Renews an expired session and runs the chain again: when a failure's code is 202 (the server's
// invalid-session error) and re-authentications are left, it loads the stored credentials of the
// session's app, authenticates with the server and stores the new session data; the trigger's one item
// then re-runs the chain, whose calls read the new session id. Every other failure ends the chain,
// upgraded to a TellovantException; before initialisation (no session repository) a failure ends it
// as it was received. The re-authentication renews the session only: it neither saves the credentials
// again nor replaces the current user.
//
// Make it with create, which injects the session-repository holder and the re-authentication steps.
// Thread-safety: the chain that owns the policy calls it one failure at a time; the counter is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/injection_access.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/internal/core/func/retry_func.h"
#include "sdk/internal/core/repository/core_session_repo.h"

namespace tellovant::sdk::internal::core::func {

class InvalidSessionHandlerFunc : public RetryFunc {
 public:
  // A policy that may re-authenticate `count` times, with its collaborators injected by the default
  // injector (queued until start-up installs it). A failure to inject the holder passes out.
  static std::shared_ptr<InvalidSessionHandlerFunc> create(int32_t count);

  // Makes policies as create does, but asks the injector once: a policy made while the default injector
  // is the one that fully injected an earlier policy gets that policy's collaborators (the same objects
  // the injector would give again). For the server calls, which need a new policy per call.
  // Thread-safe.
  class Factory {
   public:
    std::shared_ptr<InvalidSessionHandlerFunc> create(int32_t count);

   private:
    // Weak, as the resolver holds them: a collaborator may hold the factory's owner.
    std::mutex lock_;
    std::weak_ptr<component::Injector> injector_;                                // guarded by lock_
    std::weak_ptr<communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // guarded by lock_
    std::weak_ptr<ReauthenticationSteps> reauthenticationSteps_;                 // guarded by lock_
  };

  InvalidSessionHandlerFunc(const InvalidSessionHandlerFunc&) = delete;
  InvalidSessionHandlerFunc& operator=(const InvalidSessionHandlerFunc&) = delete;

  // The trigger for `error` (see the top of this file). Logs "sdk not initialized" at debug level when
  // the session repository cannot be had, and "session expired, re-authenticate" when it renews the
  // session. A failure of the re-authentication ends the chain with that failure. Without registered
  // ReauthenticationSteps the renewal fails with IllegalStateException.
  functional::reactive::Observable<functional::Void> call(std::exception_ptr error) override;

  // The steps are optional so that the server calls work without them; only a renewal needs them.
  static auto injection() {
    return component::describe<InvalidSessionHandlerFunc>()
        .inject(&InvalidSessionHandlerFunc::coreSessionRepoHolder_)
        .inject(&InvalidSessionHandlerFunc::reauthenticationSteps_, component::Optional());
  }

 protected:
  explicit InvalidSessionHandlerFunc(int32_t count) : count_(count) {}

 private:
  friend struct component::InjectionAccess;

  // The current session repository, or null while there is none.
  std::shared_ptr<repository::CoreSessionRepo> getCoreSessionRepo() const;
  functional::reactive::Observable<functional::Void> reauthenticate(const repository::CoreSessionRepo& repo) const;

  std::atomic<int32_t> count_;  // re-authentications still allowed; only falls
  std::shared_ptr<communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // injected
  std::shared_ptr<ReauthenticationSteps> reauthenticationSteps_;                 // injected, optional
};

}  // namespace tellovant::sdk::internal::core::func

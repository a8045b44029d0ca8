// Fake re-authentication steps for tests of the session-renewal policy. The load step gives the
// credentials the test stored (or none), the authenticate step answers with a new session id
// ("session-1", "session-2", ...) or fails with the error the test set, and the save step writes the
// answer's session id into the session repository as the real step does. Every step records what it
// received, so a test can check the order and the values. Thread-safe.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/internal/core/repository/core_session_repo.h"

namespace tellovant::test_support {

class FakeReauthSteps final : public sdk::internal::core::func::ReauthenticationSteps {
 public:
  using AppId = sdk::internal::core::AppId;
  using AuthResponse = sdk::usermanagement::AuthResponse;
  using UserCredentials = sdk::usermanagement::UserCredentials;
  using Observable = sdk::internal::functional::reactive::Observable<std::shared_ptr<AuthResponse>>;

  // `sessionRepo` receives the new session ids.
  explicit FakeReauthSteps(std::shared_ptr<sdk::internal::core::repository::CoreSessionRepo> sessionRepo)
      : sessionRepo_(std::move(sessionRepo)) {}

  // What the load step gives from now on (null: nothing stored).
  void setStoredCredentials(std::shared_ptr<UserCredentials> credentials) {
    std::lock_guard guard(lock_);
    storedCredentials_ = std::move(credentials);
  }
  // Makes the authenticate step fail with `error` from now on (null: succeed again).
  void failAuthenticationWith(std::exception_ptr error) {
    std::lock_guard guard(lock_);
    authenticationError_ = std::move(error);
  }

  // "load", "authenticate" and "save", in the order the steps ran.
  std::vector<std::string> calls() const {
    std::lock_guard guard(lock_);
    return calls_;
  }
  std::vector<std::optional<AppId>> loadedFor() const {
    std::lock_guard guard(lock_);
    return loadedFor_;
  }
  std::vector<std::shared_ptr<UserCredentials>> authenticatedWith() const {
    std::lock_guard guard(lock_);
    return authenticatedWith_;
  }
  // How many step objects of each kind were made.
  int stepsMade() const {
    std::lock_guard guard(lock_);
    return stepsMade_;
  }

  std::shared_ptr<LoadUserCredentialsStep> newLoadUserCredentialsFromLocalStorageFunc() override {
    return step<LoadUserCredentialsStep>([this](std::optional<AppId> appId) {
      std::lock_guard guard(lock_);
      calls_.push_back("load");
      loadedFor_.push_back(appId);
      return storedCredentials_;
    });
  }
  std::shared_ptr<AuthenticateStep> newAuthenticateFunc() override {
    return step<AuthenticateStep>([this](std::shared_ptr<UserCredentials> credentials) {
      std::lock_guard guard(lock_);
      calls_.push_back("authenticate");
      authenticatedWith_.push_back(credentials);
      if (authenticationError_) return Observable::error(authenticationError_);
      auto response = std::make_shared<AuthResponse>();
      response->setSessionId("session-" + std::to_string(++sessions_));
      return Observable::just(response);
    });
  }
  std::shared_ptr<SaveSessionDataStep> newSaveSessionDataToSessionRepoFunc() override {
    return step<SaveSessionDataStep>([this](std::shared_ptr<AuthResponse> response) {
      {
        std::lock_guard guard(lock_);
        calls_.push_back("save");
      }
      sessionRepo_->setSessionId(response->getSessionId());
      return response;
    });
  }

 private:
  template <class Step, class F>
  std::shared_ptr<Step> step(F body) {
    class Callable final : public Step {
     public:
      explicit Callable(F f) : f_(std::move(f)) {}
      typename Step::ResultType call(typename Step::ArgumentType argument) override { return f_(std::move(argument)); }

     private:
      F f_;
    };
    std::lock_guard guard(lock_);
    ++stepsMade_;
    return std::make_shared<Callable>(std::move(body));
  }

  const std::shared_ptr<sdk::internal::core::repository::CoreSessionRepo> sessionRepo_;
  mutable std::mutex lock_;
  std::shared_ptr<UserCredentials> storedCredentials_;
  std::exception_ptr authenticationError_;
  int sessions_ = 0;
  int stepsMade_ = 0;
  std::vector<std::string> calls_;
  std::vector<std::optional<AppId>> loadedFor_;
  std::vector<std::shared_ptr<UserCredentials>> authenticatedWith_;
};

}  // namespace tellovant::test_support

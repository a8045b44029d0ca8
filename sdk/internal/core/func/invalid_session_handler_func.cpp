/*
 * Decides whether a failed chain may run again by renewing its session. A failure goes to call,
 * which first needs a session repository, then checks the error code and the remaining count, and
 * lets reauthenticate build the stream that triggers the re-run. Factory spares repeated injection
 * by remembering the collaborators weakly, together with the injector that supplied them.
 */
#include "sdk/internal/core/func/invalid_session_handler_func.h"

#include <optional>
#include <string>

#include "sdk/error_code.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::internal::core::func {

namespace {

using functional::Void;
using functional::reactive::Observable;

log::Log& logger() {
  return log::TvLog::of<InvalidSessionHandlerFunc>();
}

}  // namespace

std::shared_ptr<InvalidSessionHandlerFunc> InvalidSessionHandlerFunc::create(int32_t count) {
  return component::InjectorClass::create<InvalidSessionHandlerFunc>(count);
}

// The lock covers only the cached pointers, not the injection, so two threads that both miss each
// inject a policy and the later one's collaborators stay cached.
std::shared_ptr<InvalidSessionHandlerFunc> InvalidSessionHandlerFunc::Factory::create(int32_t count) {
  const auto injector = component::InjectorClass::getDefaultInjector();
  {
    std::lock_guard guard(lock_);
    auto holder = coreSessionRepoHolder_.lock();
    auto steps = reauthenticationSteps_.lock();
    // An expired pointer or a replaced default injector counts as a miss.
    if (injector && holder && steps && injector_.lock() == injector) {
      auto policy = std::shared_ptr<InvalidSessionHandlerFunc>(new InvalidSessionHandlerFunc(count));
      policy->coreSessionRepoHolder_ = std::move(holder);
      policy->reauthenticationSteps_ = std::move(steps);
      return policy;
    }
  }
  auto policy = InvalidSessionHandlerFunc::create(count);
  // One the injector has not filled yet (it is pending) or only in part is not reused.
  if (injector && policy->coreSessionRepoHolder_ && policy->reauthenticationSteps_) {
    std::lock_guard guard(lock_);
    injector_ = injector;
    coreSessionRepoHolder_ = policy->coreSessionRepoHolder_;
    reauthenticationSteps_ = policy->reauthenticationSteps_;
  }
  return policy;
}

Observable<Void> InvalidSessionHandlerFunc::call(std::exception_ptr error) {
  const auto repo = getCoreSessionRepo();
  if (!repo) return Observable<Void>::error(error);
  const TellovantExceptionPtr upgraded = exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
  const int32_t left = count_.load();
  if (upgraded->getErrorCode() == ErrorCode::SDK_NOT_INITIALIZED && left > 0) {
    logger().debug("session expired, re-authenticate");
    // Load and store are separate steps, which relies on failures arriving one at a time. With a
    // count of 3, three expiries renew the session and the fourth ends the chain.
    count_.store(left - 1);
    return reauthenticate(*repo);
  }
  return Observable<Void>::error(upgraded.exceptionPtr());
}

// A RuntimeException from get() becomes null, which call takes as no session yet; other exceptions
// pass out.
std::shared_ptr<repository::CoreSessionRepo> InvalidSessionHandlerFunc::getCoreSessionRepo() const {
  try {
    if (!coreSessionRepoHolder_) {
      throw exception::NullPointerException(std::string("coreSessionRepoHolder is not injected"));
    }
    return coreSessionRepoHolder_->get();
  } catch (const exception::RuntimeException&) {
    // The session scope does not exist before the first successful initialisation.
    logger().debug("sdk not initialized");
    return nullptr;
  }
}

Observable<Void> InvalidSessionHandlerFunc::reauthenticate(const repository::CoreSessionRepo& repo) const {
  if (!reauthenticationSteps_) {
    return Observable<Void>::error(std::make_exception_ptr(
        exception::IllegalStateException(std::string("No re-authentication steps are registered"))));
  }
  // The app id is read before the stream is returned, so the stream needs no hold on repo. The
  // authentication goes through flatMap because that step itself returns a stream.
  return Observable<std::optional<AppId>>::just(repo.getAppId())
      .map(reauthenticationSteps_->newLoadUserCredentialsFromLocalStorageFunc())
      .flatMap(reauthenticationSteps_->newAuthenticateFunc())
      .map(reauthenticationSteps_->newSaveSessionDataToSessionRepoFunc())
      .asVoid();
}

}  // namespace tellovant::sdk::internal::core::func

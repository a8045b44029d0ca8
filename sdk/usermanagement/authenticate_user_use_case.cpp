/*
 * Assembles the user reset as one reactive chain and hands it to AsyncUseCase::execute, which runs
 * it and reports to the callback. The steps share only the analytics dispatcher, and their order
 * matters: the flush must finish before authentication replaces the session its events belong to.
 */
#include "sdk/usermanagement/authenticate_user_use_case.h"

#include <utility>

#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/usermanagement/authenticate_func.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::InjectorClass;
using internal::core::component::requireInjected;
using internal::functional::Void;

void AuthenticateUserUseCase::execute(std::shared_ptr<CompletionCallback> callback) {
  // Called for its check alone: a missing dispatcher fails here, before the lambdas below
  // dereference it.
  requireInjected(analyticsDispatcher_, "analyticsDispatcher");

  // The lambdas capture this shared pointer by value, so they keep the dispatcher alive without
  // capturing this object.
  auto dispatcher = analyticsDispatcher_;
  auto stopDispatching = [dispatcher](Void) {
    dispatcher->stopDispatching();
    return Void{};
  };
  // The flush is created inside the lambda, so it comes into being only once dispatch has stopped.
  auto sendQueuedEvents = [](Void) {
    return InjectorClass::create<internal::analytics::SendQueuedAnalyticsEventsUseCase>()->observe();
  };
  // The typed null pointer is what makes AuthenticateFunc send an anonymous request.
  auto noCredentials = [](Void) { return std::shared_ptr<UserCredentials>(); };
  auto startDispatching = [dispatcher](Void) {
    dispatcher->startDispatching();
    return Void{};
  };

  auto authenticated = Observable<Void>::just()
                           .map(stopDispatching)
                           .flatMap(sendQueuedEvents)
                           .map(noCredentials)
                           .flatMap(InjectorClass::create<AuthenticateFunc>());
  // A failed reset leaves the old session or the new one in place: dispatch resumes for it, and the
  // events the flush could not send are still queued.
  auto resumeDispatchingOnFailure = [dispatcher](std::exception_ptr error) {
    dispatcher->startDispatching();
    return Observable<Void>::error(std::move(error));
  };
  // Dispatch restarts only after the new user is adopted. The error handler comes last so that it
  // covers every step above it, and it passes the original error on, so the callback still sees
  // the failure.
  auto chain = adoptAuthenticatedUser(std::move(authenticated))
                   .map(startDispatching)
                   .onErrorResumeNext(resumeDispatchingOnFailure);
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement

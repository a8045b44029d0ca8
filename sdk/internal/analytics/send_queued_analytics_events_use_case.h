// Sends the queued analytics events to the server as one batch and removes from the queue what the
// server accepted. Events stay queued while their batch is in flight, so a failed send or a killed app
// loses none; the unique ids let the server recognise a batch sent again after its answer was lost.
// After a time-out or a refusal by the server each event of the batch counts one retry, and an event
// that has used up the retries the server allows ("retry_count" of the application information) is
// dropped with a warning; after any other failure (offline, transport) the batch stays as it is.
//
// Created for each send with InjectorClass::create. One send runs at a time in the process: a send
// that starts while another is in flight waits for it, so no event is sent twice by two of them.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::internal::analytics {

class SendQueuedAnalyticsEventsUseCase final : public core::usecase::AsyncUseCase {
 public:
  SendQueuedAnalyticsEventsUseCase() = default;

  // Sends the events queued now as one batch, on the calling thread, and updates the queue by the
  // outcome before it returns; the outcome is logged on the main-thread scheduler. Does nothing when
  // the queue is empty.
  void execute();
  // The sending alone, for a caller that handles the outcome itself (the flush before a user reset):
  // when subscribed, sends the events queued then and removes them once the server accepted them, then
  // gives one empty item; gives it at once, sending nothing, when the queue is empty. A failure reaches
  // the subscriber and leaves the queue as it was.
  Observable<functional::Void> observe();
  // The number of retries the server allows each event: the session's application information
  // property "retry_count"; 0 without a session, without application information, or when the value is
  // not a decimal integer.
  int64_t getMaxRetryCount();

  static auto injection() {
    return core::component::describe<SendQueuedAnalyticsEventsUseCase>()
        .extends<AsyncUseCase>()
        .inject(&SendQueuedAnalyticsEventsUseCase::analyticsQueueComponent_)
        .inject(&SendQueuedAnalyticsEventsUseCase::coreSessionRepoHolder_);
  }

 private:
  // The send of what is queued when subscribed; with `applyFailureRules`, a failure also updates the
  // events' retry counts as described at the top.
  Observable<functional::Void> sendQueued(bool applyFailureRules);

  std::shared_ptr<AnalyticsQueueComponent> analyticsQueueComponent_;               // injected
  std::shared_ptr<core::communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // injected
};

}  // namespace tellovant::sdk::internal::analytics

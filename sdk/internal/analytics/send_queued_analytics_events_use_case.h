// Sends the queued analytics events to the server and removes from the queue what the server accepted.
// The queue goes in batches, in queue order, of at most MAX_BATCH_EVENTS events and the process's
// AnalyticsBatchBound of encoded bytes, one server call each; an event larger than MAX_BATCH_BYTES is
// dropped with a warning. Events stay queued while their batch is in flight, so a failed send or a
// killed app loses none; the unique ids let the server recognise a batch sent again after its answer
// was lost.
// A batch of several events that the server refuses as too large (HTTP 413) lowers the bound and is
// sent again in two halves of about equal bytes, each halved again while refused; the halves go in
// order and each leaves the queue once accepted, so an accepted half is not sent again. An event
// refused even alone is dropped with a warning and leaves the bound as it was.
// After a time-out, or a refusal that means the server can never accept the batch (an argument error
// about it), each event of the batch counts one retry, and an event that has used up the retries the
// server allows ("retry_count" of the application information) is dropped with a warning; after any
// other failure (offline, transport, a refusal that may pass later) the batch stays as it is and the
// batches behind it wait for the next send.
//
// Created for each send with InjectorClass::create. One send runs at a time in the process: a send
// that starts while another is in flight waits for it, so no event is sent twice by two of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "sdk/internal/analytics/analytics_batch_bound.h"
#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::internal::analytics {

class SendQueuedAnalyticsEventsUseCase final : public core::usecase::AsyncUseCase {
 public:
  // At most this many events go in one batch.
  static constexpr size_t MAX_BATCH_EVENTS = 1000;
  // The events of one batch take at most this many bytes on the wire, fewer once the server refused a
  // batch as too large (AnalyticsBatchBound).
  static constexpr size_t MAX_BATCH_BYTES = AnalyticsBatchBound::MAX_BYTES;

  SendQueuedAnalyticsEventsUseCase() = default;

  // Sends the events queued now, on the calling thread, and updates the queue by the outcome before
  // it returns; the outcome is logged on the main-thread scheduler. Does nothing when
  // the queue is empty.
  void execute();
  // The sending alone, for a caller that handles the outcome itself (the flush before a user reset):
  // when subscribed, sends the events queued then and removes each batch once the server accepted it,
  // halving those refused as too large, then gives one empty item; gives it at once, sending nothing,
  // when the queue is empty. The first failure, an event refused alone as too large included, stops
  // the send, reaches the subscriber and leaves the unsent batches as they were.
  Observable<functional::Void> observe();
  // The number of retries the server allows each event: the session's application information
  // property "retry_count"; 0 without a session, without application information, or when the value is
  // not a decimal integer.
  int64_t getMaxRetryCount();

  static auto injection() {
    return core::component::describe<SendQueuedAnalyticsEventsUseCase>()
        .extends<AsyncUseCase>()
        .inject(&SendQueuedAnalyticsEventsUseCase::analyticsQueueComponent_)
        .inject(&SendQueuedAnalyticsEventsUseCase::analyticsBatchBound_)
        .inject(&SendQueuedAnalyticsEventsUseCase::coreSessionRepoHolder_);
  }

 private:
  // The send of what is queued when subscribed; with `applyFailureRules`, a failure also updates the
  // events' retry counts as described at the top, an event refused alone as too large is dropped, and
  // a batch refused for good does not stop the next.
  Observable<functional::Void> sendQueued(bool applyFailureRules);

  std::shared_ptr<AnalyticsQueueComponent> analyticsQueueComponent_;               // injected
  std::shared_ptr<AnalyticsBatchBound> analyticsBatchBound_;                       // injected
  std::shared_ptr<core::communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // injected
};

}  // namespace tellovant::sdk::internal::analytics

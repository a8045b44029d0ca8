#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/send_analytics_events_func.h"
#include "sdk/internal/analytics/thrifty_analytics_converter.h"
#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/http_status_exception.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/tellovant_api_exception.h"

namespace tellovant::sdk::internal::analytics {

namespace {

using functional::Void;
using functional::reactive::Observable;
using functional::reactive::Subscriber;

core::log::Log& logger() {
  return core::log::TvLog::of<SendQueuedAnalyticsEventsUseCase>();
}

constexpr int32_t kPayloadTooLarge = 413;

// Held from reading a batch until the queue has been updated by its outcome.
std::mutex& sendLock() {
  static std::mutex lock;
  return lock;
}

int64_t maxRetryCountOf(const std::shared_ptr<core::communication::CoreSessionRepoHolder>& holder) {
  try {
    const auto session = holder ? holder->get() : nullptr;
    const auto info = session ? session->getApplicationInfo() : nullptr;
    return info ? info->getIntProperty(core::ApplicationInfo::RETRY_COUNT, 0) : 0;
  } catch (...) {
    return 0;  // no session yet, or a value that is not a number
  }
}

// Removes the events no batch can hold, each with a warning.
void dropOversized(AnalyticsQueueComponent& queue, const AnalyticsEventList& oversized) {
  if (oversized.empty()) return;
  queue.dequeueEvents(oversized);
  for (const auto& event : oversized) {
    logger().warn("Dropped analytics event %s#%s: it takes %d bytes, more than a batch may hold (%d)",
                  event->getName(), event->getUniqueId(),
                  static_cast<int64_t>(ThriftyAnalyticsConverter::encodedSize(*event)),
                  static_cast<int64_t>(SendQueuedAnalyticsEventsUseCase::MAX_BATCH_BYTES));
  }
}

// Sends `batch` with one server call and waits for its outcome; the error, or null on success.
std::exception_ptr send(const AnalyticsEventList& batch) {
  auto outcome = std::make_shared<std::promise<void>>();
  auto settled = std::make_shared<std::atomic<bool>>(false);
  auto result = outcome->get_future();
  try {
    core::component::InjectorClass::create<SendAnalyticsEventsFunc>()->call(batch).subscribe(
        [outcome, settled](Void) {
          if (!settled->exchange(true)) outcome->set_value();
        },
        [outcome, settled](std::exception_ptr error) {
          if (!settled->exchange(true)) outcome->set_exception(std::move(error));
        });
    result.get();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

// Whether the server refused the batch in a way that means it can never accept it: an argument error
// about the batch. Other refusals (an expired session, an app not allowed to send now...) may pass
// later.
bool refusedForGood(const std::exception_ptr& error) {
  const auto failure = core::exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
  return dynamic_cast<const TellovantApiException*>(failure.get()) != nullptr &&
         failure->getErrorCode() == ErrorCode::ILLEGAL_ARGUMENT;
}

// Whether the server, or a proxy before it, refused the request's body as too large (HTTP 413).
bool refusedAsTooLarge(const std::exception_ptr& error) {
  for (auto cause = error; cause; cause = core::exception::causeOf(cause)) {
    try {
      std::rethrow_exception(cause);
    } catch (const core::exception::HttpStatusException& refusal) {
      return refusal.status() == kPayloadTooLarge;
    } catch (...) {
    }
  }
  return false;
}

// After a time-out, or a refusal the batch can never get past, each event counts a retry until it has
// used up `maxRetryCount`; then it is dropped. Other failures change nothing. Returns whether the next
// batches may still be sent: not after a failure that is not about this batch.
bool applyFailureRules(AnalyticsQueueComponent& queue, const AnalyticsEventList& batch,
                       const std::exception_ptr& error, int64_t maxRetryCount) {
  const auto failure = core::exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
  const bool refused = refusedForGood(error);
  if (failure->getErrorCode() != ErrorCode::CONNECTION_TIMEOUT && !refused) return false;
  AnalyticsEventList dropped;
  for (const auto& event : batch) {
    if (event->getRetryCount() <= maxRetryCount) {
      event->increaseRetryCount();
    } else {
      dropped.push_back(event);
    }
  }
  queue.dequeueEvents(dropped);  // also records the raised retry counts
  if (!dropped.empty()) {
    std::string ids;
    for (const auto& event : dropped) ids += (ids.empty() ? "" : ", ") + event->getName() + "#" + event->getUniqueId();
    logger().warn("Dropped %d analytics events after %d retries (%s): %s", static_cast<int64_t>(dropped.size()),
                  maxRetryCount, failure->message().value_or("no message"), ids);
  }
  return refused;
}

// One send of the queued events, batch after batch.
class Sending {
 public:
  Sending(AnalyticsQueueComponent& queue, AnalyticsBatchBound& bound,
          std::shared_ptr<core::communication::CoreSessionRepoHolder> holder, bool applyFailureRules)
      : queue_(queue), bound_(bound), holder_(std::move(holder)), applyFailureRules_(applyFailureRules) {}

  // Sends `queued` in order, in batches cut to the bound as it is when each is cut; returns the first
  // failure, or null.
  std::exception_ptr run(AnalyticsEventList queued) {
    AnalyticsEventList oversized;
    events_.reserve(queued.size());
    sizes_.reserve(queued.size());
    for (auto& event : queued) {
      const size_t size = ThriftyAnalyticsConverter::encodedSize(*event);
      if (size > SendQueuedAnalyticsEventsUseCase::MAX_BATCH_BYTES) {
        oversized.push_back(std::move(event));
      } else {
        events_.push_back(std::move(event));
        sizes_.push_back(size);
      }
    }
    dropOversized(queue_, oversized);
    for (size_t from = 0; from < events_.size();) {
      // As many events as the bound lets in, one at least.
      const size_t bound = bound_.bytes();
      size_t to = from;
      size_t bytes = 0;
      while (to < events_.size() && to - from < SendQueuedAnalyticsEventsUseCase::MAX_BATCH_EVENTS &&
             (to == from || bytes + sizes_[to] <= bound)) {
        bytes += sizes_[to++];
      }
      if (!sendBatch(from, to, bytes)) break;
      from = to;
    }
    return failure_;
  }

 private:
  // Sends the events [from, to), of `bytes` in all, as one batch, or in halves while the server refuses
  // them as too large. Returns whether the batches behind may still be sent.
  bool sendBatch(size_t from, size_t to, size_t bytes) {
    const AnalyticsEventList batch(events_.begin() + static_cast<std::ptrdiff_t>(from),
                                   events_.begin() + static_cast<std::ptrdiff_t>(to));
    auto error = send(batch);
    if (!error) {
      queue_.dequeueEvents(batch);
      return true;
    }
    if (refusedAsTooLarge(error)) {
      if (batch.size() > 1) {
        bound_.lowerAfterRefusalOf(bytes);
        const auto [middle, firstBytes] = halve(from, to, bytes);
        logger().debug("Analytics batch of %d events (%d bytes) refused as too large, sending it in halves",
                       static_cast<int64_t>(batch.size()), static_cast<int64_t>(bytes));
        return sendBatch(from, middle, firstBytes) && sendBatch(middle, to, bytes - firstBytes);
      }
      if (applyFailureRules_) {
        dropRefusedAlone(batch.front(), bytes, error);
        return true;
      }
    }
    if (!failure_) failure_ = error;
    return applyFailureRules_ && applyFailureRules(queue_, batch, error, maxRetryCountOf(holder_));
  }

  // Where to cut the events [from, to), two at least, of `bytes` in all: the cut whose larger part
  // takes the fewest bytes. Returns it with the bytes of the events before it.
  std::pair<size_t, size_t> halve(size_t from, size_t to, size_t bytes) const {
    std::pair<size_t, size_t> best{from + 1, sizes_[from]};
    size_t before = 0;
    for (size_t cut = from + 1; cut < to; ++cut) {
      before += sizes_[cut - 1];
      if (std::max(before, bytes - before) < std::max(best.second, bytes - best.second)) best = {cut, before};
    }
    return best;
  }

  // Drops an event that the server refused to take even alone, with a warning.
  void dropRefusedAlone(const AnalyticsEventPtr& event, size_t bytes, const std::exception_ptr& error) {
    queue_.dequeueEvents({event});
    const auto failure = core::exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
    logger().warn("Dropped analytics event %s#%s: it takes %d bytes, more than the server accepts (%s)",
                  event->getName(), event->getUniqueId(), static_cast<int64_t>(bytes),
                  failure->message().value_or("no message"));
  }

  AnalyticsQueueComponent& queue_;
  AnalyticsBatchBound& bound_;
  const std::shared_ptr<core::communication::CoreSessionRepoHolder> holder_;
  const bool applyFailureRules_;
  // The events a batch may hold, in queue order, and their encoded sizes.
  AnalyticsEventList events_;
  std::vector<size_t> sizes_;
  std::exception_ptr failure_;
};

}  // namespace

void SendQueuedAnalyticsEventsUseCase::execute() {
  if (core::component::requireInjected(analyticsQueueComponent_, "analyticsQueueComponent").getQueueSize() == 0) {
    return;
  }
  executeOnCurrentThread(sendQueued(true));
}

SendQueuedAnalyticsEventsUseCase::Observable<Void> SendQueuedAnalyticsEventsUseCase::observe() {
  return sendQueued(false);
}

int64_t SendQueuedAnalyticsEventsUseCase::getMaxRetryCount() { return maxRetryCountOf(coreSessionRepoHolder_); }

SendQueuedAnalyticsEventsUseCase::Observable<Void> SendQueuedAnalyticsEventsUseCase::sendQueued(
    bool applyFailureRulesOnError) {
  core::component::requireInjected(analyticsQueueComponent_, "analyticsQueueComponent");
  core::component::requireInjected(analyticsBatchBound_, "analyticsBatchBound");
  return Observable<Void>::create([queue = analyticsQueueComponent_, bound = analyticsBatchBound_,
                                   holder = coreSessionRepoHolder_,
                                   applyFailureRulesOnError](const std::shared_ptr<Subscriber<Void>>& subscriber) {
    std::exception_ptr failure;
    {
      std::lock_guard sending(sendLock());
      failure = Sending(*queue, *bound, holder, applyFailureRulesOnError).run(queue->getQueuedEvents());
    }
    if (failure) {
      subscriber->onError(failure);
      return;
    }
    subscriber->onNext(Void{});
    subscriber->onCompleted();
  });
}

}  // namespace tellovant::sdk::internal::analytics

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

// The queued events cut into batches in queue order, and the events too large for any batch.
struct Batches {
  std::vector<AnalyticsEventList> batches;
  AnalyticsEventList oversized;
};

// Moves the events into their batches; a new batch makes room at once for as many events as it may
// take of those left.
Batches batchesOf(AnalyticsEventList events) {
  using UseCase = SendQueuedAnalyticsEventsUseCase;
  Batches result;
  size_t bytes = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const size_t size = ThriftyAnalyticsConverter::encodedSize(*events[i]);
    if (size > UseCase::MAX_BATCH_BYTES) {
      result.oversized.push_back(std::move(events[i]));
      continue;
    }
    if (result.batches.empty() || result.batches.back().size() == UseCase::MAX_BATCH_EVENTS ||
        bytes + size > UseCase::MAX_BATCH_BYTES) {
      result.batches.emplace_back().reserve(std::min(events.size() - i, UseCase::MAX_BATCH_EVENTS));
      bytes = 0;
    }
    result.batches.back().push_back(std::move(events[i]));
    bytes += size;
  }
  return result;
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
// about the batch, or a body too large for it (HTTP 413). Other refusals (an expired session, an app
// not allowed to send now...) may pass later.
bool refusedForGood(const std::exception_ptr& error) {
  const auto failure = core::exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
  if (dynamic_cast<const TellovantApiException*>(failure.get()) != nullptr) {
    return failure->getErrorCode() == ErrorCode::ILLEGAL_ARGUMENT;
  }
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
  return Observable<Void>::create([queue = analyticsQueueComponent_, holder = coreSessionRepoHolder_,
                                   applyFailureRulesOnError](const std::shared_ptr<Subscriber<Void>>& subscriber) {
    std::exception_ptr failure;
    {
      std::lock_guard sending(sendLock());
      auto [batches, oversized] = batchesOf(queue->getQueuedEvents());
      dropOversized(*queue, oversized);
      for (const auto& batch : batches) {
        auto error = send(batch);
        if (!error) {
          queue->dequeueEvents(batch);
          continue;
        }
        if (!failure) failure = error;
        if (!applyFailureRulesOnError || !applyFailureRules(*queue, batch, error, maxRetryCountOf(holder))) break;
      }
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

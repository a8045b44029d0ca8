#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/send_analytics_events_func.h"
#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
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

// After a time-out or a refusal by the server (other than of the session), each event counts a retry
// until it has used up `maxRetryCount`; then it is dropped. Other failures change nothing.
void applyFailureRules(AnalyticsQueueComponent& queue, const AnalyticsEventList& batch,
                       const std::exception_ptr& error, int64_t maxRetryCount) {
  const auto failure = core::exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
  const bool refused = dynamic_cast<const TellovantApiException*>(failure.get()) != nullptr &&
                       failure->getErrorCode() != ErrorCode::SDK_NOT_INITIALIZED;
  if (failure->getErrorCode() != ErrorCode::CONNECTION_TIMEOUT && !refused) return;
  AnalyticsEventList dropped;
  for (const auto& event : batch) {
    if (event->getRetryCount() <= maxRetryCount) {
      event->increaseRetryCount();
    } else {
      dropped.push_back(event);
    }
  }
  queue.dequeueEvents(dropped);  // also records the raised retry counts
  if (dropped.empty()) return;
  std::string ids;
  for (const auto& event : dropped) ids += (ids.empty() ? "" : ", ") + event->getName() + "#" + event->getUniqueId();
  logger().warn("Dropped %d analytics events after %d retries (%s): %s", static_cast<int64_t>(dropped.size()),
                maxRetryCount, failure->message().value_or("no message"), ids);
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
      const auto batch = queue->getQueuedEvents();
      if (!batch.empty()) {
        failure = send(batch);
        if (!failure) {
          queue->dequeueEvents(batch);
        } else if (applyFailureRulesOnError) {
          applyFailureRules(*queue, batch, failure, maxRetryCountOf(holder));
        }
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

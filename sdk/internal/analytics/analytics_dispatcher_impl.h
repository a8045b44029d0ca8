// The process's AnalyticsDispatcher: while on, a run every DEFAULT_DISPATCH_PERIOD_MILLIS (10 seconds)
// on an executor of its own sends the queue in batches when the device is online
// (SendQueuedAnalyticsEventsUseCase); offline runs send nothing and leave the queue as it is. The next
// run comes one period after the previous one ended, so runs never overlap. Off when made.
//
// Thread-safety: every operation is safe from any thread; the schedule is replaced under a lock.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/util/scheduled_executor.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsDispatcherImpl final : public AnalyticsDispatcher {
 public:
  static constexpr int64_t DEFAULT_DISPATCH_PERIOD_MILLIS = 10000;

  // Runs on an executor thread of its own.
  explicit AnalyticsDispatcherImpl(std::shared_ptr<core::network::InternetConnectivity> internetConnectivity);
  // Runs on `executor`. Both are required (NullPointerException naming the missing one).
  AnalyticsDispatcherImpl(std::shared_ptr<core::network::InternetConnectivity> internetConnectivity,
                          std::shared_ptr<core::util::ScheduledExecutor> executor);
  // Stops dispatching.
  ~AnalyticsDispatcherImpl() override;
  AnalyticsDispatcherImpl(const AnalyticsDispatcherImpl&) = delete;
  AnalyticsDispatcherImpl& operator=(const AnalyticsDispatcherImpl&) = delete;

  static auto injection() {
    return core::component::describe<AnalyticsDispatcherImpl>().injectConstructor(
        core::component::param<core::network::InternetConnectivity>());
  }

  void setUpDispatchPeriod(int64_t periodMillis) override;
  void startDispatching() override;
  void stopDispatching() override;
  // Whether the periodic runs are on.
  bool isDispatching() const;

 private:
  struct State;

  const std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::analytics

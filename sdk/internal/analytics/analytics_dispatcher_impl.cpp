/*
 * Repeats a send of the queued analytics events on a schedule. The public methods take the lock of
 * a shared State and start, stop or replace its schedule there. The scheduled task reaches State
 * through a weak pointer and calls dispatch(), which checks connectivity and leaves the send to a
 * use case. Whether a schedule is held is the on/off state itself, so there is no separate flag to
 * keep in step.
 */
#include "sdk/internal/analytics/analytics_dispatcher_impl.h"

#include <chrono>
#include <mutex>
#include <string>
#include <utility>

#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/thread_scheduled_executor.h"

namespace tellovant::sdk::internal::analytics {

namespace {

core::log::Log& logger() {
  return core::log::TvLog::of<AnalyticsDispatcherImpl>();
}

}  // namespace

// Held by shared pointer apart from the dispatcher, so that a run which has locked its weak
// pointer can finish even if the dispatcher is destroyed meanwhile.
struct AnalyticsDispatcherImpl::State : std::enable_shared_from_this<State> {
  State(std::shared_ptr<core::network::InternetConnectivity> connectivity,
        std::shared_ptr<core::util::ScheduledExecutor> runner)
      : internetConnectivity(std::move(connectivity)), executor(std::move(runner)) {}

  // One periodic run: a send of the whole queue when online.
  void dispatch() {
    try {
      if (!internetConnectivity->isInternetAvailable()) return;
      // Created inside the try for each run, so a failed injection costs that run alone and the
      // next one tries again.
      core::component::InjectorClass::create<SendQueuedAnalyticsEventsUseCase>()->execute();
    } catch (...) {
      logger().error("Analytics dispatch failed: %s", core::exception::toStringOf(std::current_exception()));
    }
  }
  // Cancels the schedule, if any. Requires `lock`.
  void stopLocked() {
    if (schedule) schedule->cancel();
    // A null schedule is what isDispatching() and setUpDispatchPeriod() read as off.
    schedule.reset();
  }
  // Requires `lock`.
  void startLocked() {
    // Without this a second start would overwrite the handle of the earlier schedule, and nothing
    // could cancel that one any more.
    stopLocked();
    const std::chrono::milliseconds period(periodMillis);
    // The task must not own State, because State owns the executor that runs the task.
    schedule = executor->scheduleWithFixedDelay(
        [weak = weak_from_this()] {
          if (auto state = weak.lock()) state->dispatch();
        },
        period, period);
  }

  const std::shared_ptr<core::network::InternetConnectivity> internetConnectivity;
  const std::shared_ptr<core::util::ScheduledExecutor> executor;
  mutable std::mutex lock;
  int64_t periodMillis = DEFAULT_DISPATCH_PERIOD_MILLIS;                    // guarded by lock
  std::shared_ptr<core::util::ScheduledExecutor::ScheduledTask> schedule;  // guarded by lock
};

AnalyticsDispatcherImpl::AnalyticsDispatcherImpl(
    std::shared_ptr<core::network::InternetConnectivity> internetConnectivity)
    : AnalyticsDispatcherImpl(std::move(internetConnectivity),
                              std::make_shared<core::util::ThreadScheduledExecutor>()) {}

AnalyticsDispatcherImpl::AnalyticsDispatcherImpl(
    std::shared_ptr<core::network::InternetConnectivity> internetConnectivity,
    std::shared_ptr<core::util::ScheduledExecutor> executor)
    : state_(std::make_shared<State>(std::move(internetConnectivity), std::move(executor))) {
  // The arguments have been moved into State by now, so its members are what can be checked.
  if (!state_->internetConnectivity) throw core::exception::NullPointerException(std::string("internetConnectivity"));
  if (!state_->executor) throw core::exception::NullPointerException(std::string("executor"));
}

AnalyticsDispatcherImpl::~AnalyticsDispatcherImpl() { stopDispatching(); }

void AnalyticsDispatcherImpl::setUpDispatchPeriod(int64_t periodMillis) {
  std::lock_guard guard(state_->lock);
  state_->periodMillis = periodMillis;
  // A schedule keeps the period it was made with, so a running one is replaced and its wait starts
  // over: going from 10000 to 30000 nine seconds into a wait puts the next run 30 seconds after
  // the change, not one. When off, the value just waits for the next start.
  if (state_->schedule) state_->startLocked();
}

void AnalyticsDispatcherImpl::startDispatching() {
  std::lock_guard guard(state_->lock);
  state_->startLocked();
}

void AnalyticsDispatcherImpl::stopDispatching() {
  std::lock_guard guard(state_->lock);
  state_->stopLocked();
}

bool AnalyticsDispatcherImpl::isDispatching() const {
  std::lock_guard guard(state_->lock);
  return state_->schedule != nullptr;
}

}  // namespace tellovant::sdk::internal::analytics

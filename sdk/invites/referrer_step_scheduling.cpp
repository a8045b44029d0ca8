/*
 * Lets a service's answer and a timer compete to end a referrer step, so that it goes on once.
 * start() arms the timer and keeps its handle; answeredInTime() and expire() both try to flip
 * ended_, and whichever finds it false wins. A winning answer leaves delivery to its caller, while
 * a winning deadline delivers through completeOnNewScheduler.
 */
#include "sdk/invites/referrer_step_scheduling.h"

#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::invites {

using internal::functional::Void;

namespace {

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<ReferrerStepWait>();
}

}  // namespace

void completeOnNewScheduler(const std::shared_ptr<internal::functional::reactive::Subscriber<Void>>& subscriber,
                            internal::functional::reactive::SchedulersFactory& schedulers) {
  auto scheduler = schedulers.getScheduler();
  // The task holds the scheduler it runs on until it has shut it down, which must come after both
  // deliveries.
  scheduler->perform(internal::functional::voidFunc([subscriber, scheduler] {
    subscriber->onNext(Void{});
    subscriber->onCompleted();
    scheduler->shutdown();
  }));
}

ReferrerStepWait::ReferrerStepWait(std::shared_ptr<Subscriber> subscriber,
                                   std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulers,
                                   std::string service)
    : subscriber_(std::move(subscriber)), schedulers_(std::move(schedulers)), service_(std::move(service)) {
  using internal::core::exception::NullPointerException;
  // Tests the members, since the parameters have been moved from. A throw here comes before any
  // timer is armed.
  if (!subscriber_) throw NullPointerException(std::string("subscriber"));
  if (!schedulers_) throw NullPointerException(std::string("schedulers"));
}

std::shared_ptr<ReferrerStepWait> ReferrerStepWait::start(
    std::shared_ptr<Subscriber> subscriber, std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulers,
    internal::core::util::ScheduledExecutor& timers, std::string service) {
  std::shared_ptr<ReferrerStepWait> wait(
      new ReferrerStepWait(std::move(subscriber), std::move(schedulers), std::move(service)));
  // The timer's task shares ownership of the wait, so the wait does not depend on the caller
  // keeping it.
  auto deadline = timers.schedule([wait] { wait->expire(); }, REFERRER_STEP_DEADLINE);
  // The deadline may already be running on another thread.
  std::lock_guard guard(wait->lock_);
  wait->deadline_ = std::move(deadline);
  return wait;
}

bool ReferrerStepWait::answeredInTime() {
  // A second answer also ends here and gets false.
  if (ended_.exchange(true)) {
    logger().debug("%s answered after start-up went on without it", service_);
    return false;
  }
  std::shared_ptr<internal::core::util::ScheduledExecutor::ScheduledTask> deadline;
  {
    std::lock_guard guard(lock_);
    deadline = std::move(deadline_);
  }
  // Cancels with lock_ released, as expire() takes the same lock.
  if (deadline) deadline->cancel();
  return true;
}

void ReferrerStepWait::expire() {
  if (ended_.exchange(true)) return;
  {
    std::lock_guard guard(lock_);
    deadline_.reset();
  }
  logger().warn("%s gave no answer within %d ms; start-up goes on without its referrer", service_,
                static_cast<int64_t>(REFERRER_STEP_DEADLINE.count()));
  completeOnNewScheduler(subscriber_, *schedulers_);
}

}  // namespace tellovant::sdk::invites

// How the start-up's referrer steps hand their one empty value on, and how long they wait for their
// platform service. The value goes on a new scheduler of the SchedulersFactory, shut down once the value
// and the completion have been delivered (the rest of the chain runs inside that delivery), so that the
// step leaves no worker thread behind. A service that does not answer within REFERRER_STEP_DEADLINE
// does not hold start-up: the step goes on without its referrer.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/internal/core/util/scheduled_executor.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/internal/functional/reactive/subscriber.h"

namespace tellovant::sdk::invites {

// Delivers one empty item and the completion to `subscriber` on a new scheduler of `schedulers`.
void completeOnNewScheduler(const std::shared_ptr<internal::functional::reactive::Subscriber<internal::functional::Void>>& subscriber,
                            internal::functional::reactive::SchedulersFactory& schedulers);

// How long a referrer step waits for its platform service (the deferred app link, the install referrer)
// before start-up goes on without that referrer. Both services answer within a second or two when they
// can (one asks a server, the other the device); five seconds leaves a slow network time to answer
// while keeping start-up from being held noticeably longer than its own server calls.
inline constexpr std::chrono::milliseconds REFERRER_STEP_DEADLINE{5000};

// One referrer step's wait for its platform service, ended by whichever comes first: the answer, or the
// deadline on `timers`, after which the step logs a warning naming `service` and goes on (on a new
// scheduler). Thread-safe.
class ReferrerStepWait {
 public:
  using Subscriber = internal::functional::reactive::Subscriber<internal::functional::Void>;

  // Starts the deadline. Every argument is required.
  static std::shared_ptr<ReferrerStepWait> start(std::shared_ptr<Subscriber> subscriber,
                                                 std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulers,
                                                 internal::core::util::ScheduledExecutor& timers, std::string service);

  // Claims the end of the wait for the service's answer: true when the deadline had not passed (it is
  // cancelled, and the caller goes on with the step), false when start-up already went on without it.
  bool answeredInTime();

  const std::shared_ptr<Subscriber>& subscriber() const { return subscriber_; }
  internal::functional::reactive::SchedulersFactory& schedulers() const { return *schedulers_; }

 private:
  ReferrerStepWait(std::shared_ptr<Subscriber> subscriber,
                   std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulers, std::string service);
  void expire();

  const std::shared_ptr<Subscriber> subscriber_;
  const std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulers_;
  const std::string service_;
  std::atomic<bool> ended_{false};
  std::mutex lock_;
  std::shared_ptr<internal::core::util::ScheduledExecutor::ScheduledTask> deadline_;  // guarded by lock_
};

}  // namespace tellovant::sdk::invites

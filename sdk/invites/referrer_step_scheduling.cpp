#include "sdk/invites/referrer_step_scheduling.h"

namespace tellovant::sdk::invites {

using internal::functional::Void;

void completeOnNewScheduler(const std::shared_ptr<internal::functional::reactive::Subscriber<Void>>& subscriber,
                            internal::functional::reactive::SchedulersFactory& schedulers) {
  auto scheduler = schedulers.getScheduler();
  scheduler->perform(internal::functional::voidFunc([subscriber, scheduler] {
    subscriber->onNext(Void{});
    subscriber->onCompleted();
    scheduler->shutdown();
  }));
}

}  // namespace tellovant::sdk::invites

// How the start-up's referrer steps hand their one empty value on: on a new scheduler of the
// SchedulersFactory, shut down once the value and the completion have been delivered (the rest of the
// chain runs inside that delivery), so that the step leaves no worker thread behind.
#pragma once

#include <memory>

#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/internal/functional/reactive/subscriber.h"

namespace tellovant::sdk::invites {

// Delivers one empty item and the completion to `subscriber` on a new scheduler of `schedulers`.
void completeOnNewScheduler(const std::shared_ptr<internal::functional::reactive::Subscriber<internal::functional::Void>>& subscriber,
                            internal::functional::reactive::SchedulersFactory& schedulers);

}  // namespace tellovant::sdk::invites

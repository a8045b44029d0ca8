/*
 * Hands an action's callVoid to a main queue, the process's own unless another is given; the
 * queued closure holds the action, which keeps it alive until it has run.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"

namespace tellovant::ios {

TellovantRXSchedulerComponent::TellovantRXSchedulerComponent()
    : TellovantRXSchedulerComponent(hostkit::MainQueue::main()) {}

TellovantRXSchedulerComponent::TellovantRXSchedulerComponent(hostkit::MainQueue& mainQueue)
    : mainQueue_(mainQueue) {}

void TellovantRXSchedulerComponent::perform(std::shared_ptr<sdk::internal::functional::VoidFunc<>> action) {
  if (!action) return;
  mainQueue_.perform([action = std::move(action)] { action->callVoid(); });
}

}  // namespace tellovant::ios

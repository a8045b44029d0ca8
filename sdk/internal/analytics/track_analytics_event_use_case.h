// Puts one tracked event into the analytics queue. Plain and synchronous: created for each event with
// InjectorClass::create (which injects the queue) and run on the caller's thread.
#pragma once

#include <memory>

#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/use_case.h"

namespace tellovant::sdk::internal::analytics {

class TrackAnalyticsEventUseCase final : public core::usecase::UseCase {
 public:
  TrackAnalyticsEventUseCase() = default;

  // Logs "TrackAnalyticsEventUseCase.execute called, event: <name>" at debug level and queues the
  // event. A null event raises IllegalArgumentException
  // "Can not execute TrackAnalyticsEventUseCase with null analyticsEvent".
  void execute(const AnalyticsEventPtr& analyticsEvent);

  static auto injection() {
    return core::component::describe<TrackAnalyticsEventUseCase>().inject(
        &TrackAnalyticsEventUseCase::analyticsQueueComponent_);
  }

 private:
  std::shared_ptr<AnalyticsQueueComponent> analyticsQueueComponent_;  // injected
};

}  // namespace tellovant::sdk::internal::analytics

/*
 * Checks one event, optionally logs it and hands it to the injected analytics queue, all on the
 * calling thread.
 */
#include "sdk/internal/analytics/track_analytics_event_use_case.h"

#include <string>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::internal::analytics {

namespace {

core::log::TvLog& logger() {
  return core::log::TvLog::of<TrackAnalyticsEventUseCase>();
}

}  // namespace

void TrackAnalyticsEventUseCase::execute(const AnalyticsEventPtr& analyticsEvent) {
  if (!analyticsEvent) {
    throw core::exception::IllegalArgumentException(
        std::string("Can not execute TrackAnalyticsEventUseCase with null analyticsEvent"));
  }
  // The level is tested first so that a disabled debug line costs no getName() call; levels with a
  // value above DEBUG log it too.
  if (logger().currentLogLevel().value() >= core::log::Log::Level::DEBUG.value()) {
    logger().debug("TrackAnalyticsEventUseCase.execute called, event: %s", analyticsEvent->getName());
  }
  // Reached only with a non-null event, so the queue needs no check of its own for that.
  core::component::requireInjected(analyticsQueueComponent_, "analyticsQueueComponent").queueEvent(analyticsEvent);
}

}  // namespace tellovant::sdk::internal::analytics

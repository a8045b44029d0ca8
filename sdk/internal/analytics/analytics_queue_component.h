// The analytics events waiting to be sent, kept in order and mirrored to the device's storage so that
// they survive a restart of the app. The tracker appends; the sender reads a batch, sends it and
// removes what the server accepted. Implementations are safe to call from any thread.
#pragma once

#include <cstdint>

#include "sdk/internal/analytics/analytics_event.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsQueueComponent {
 public:
  virtual ~AnalyticsQueueComponent() = default;

  // Appends the event (or the events, in list order). Null events are ignored.
  virtual void queueEvent(AnalyticsEventPtr event) = 0;
  virtual void queueEventList(const AnalyticsEventList& events) = 0;
  // Removes that very event object (not an equal one), the first occurrence; nothing when absent.
  virtual void dequeueEvent(const AnalyticsEventPtr& event) = 0;
  // Removes those very event objects in one change; absent ones are skipped. Also records the retry
  // counts of the events that stay, which the sender may have raised.
  virtual void dequeueEvents(const AnalyticsEventList& events) = 0;
  virtual int32_t getQueueSize() = 0;
  // A copy of the queue in order; later changes of the queue do not show in it.
  virtual AnalyticsEventList getQueuedEvents() = 0;
  virtual void clearQueue() = 0;
  // Writes the queue to storage now, on the calling thread, instead of after the pending delay. Call
  // it when the app may be stopped soon (it resigns active) and before the user is reset.
  virtual void flush() = 0;
};

}  // namespace tellovant::sdk::internal::analytics

// Sends the queued analytics events to the server periodically while dispatching is on. Initialisation
// turns it on once the session is ready; a user reset turns it off around its own flush, and a reset
// of the library turns it off. Implementations are safe to call from any thread.
#pragma once

#include <cstdint>

namespace tellovant::sdk::internal::analytics {

class AnalyticsDispatcher {
 public:
  virtual ~AnalyticsDispatcher() = default;

  // Sets the time between two runs; applies at once when dispatching is on.
  virtual void setUpDispatchPeriod(int64_t periodMillis) = 0;
  // Starts the periodic runs (again, when they run already): the first one period from now.
  virtual void startDispatching() = 0;
  // Stops the periodic runs; a run in progress completes its send.
  virtual void stopDispatching() = 0;
};

}  // namespace tellovant::sdk::internal::analytics

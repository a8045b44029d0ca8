// The times analytics and app-session bookkeeping carry, in whole seconds since 1970. Implementations
// are safe to call from any thread.
#pragma once

#include <cstdint>

namespace tellovant::sdk::internal::analytics {

class TimestampCalculator {
 public:
  virtual ~TimestampCalculator() = default;

  // The time of an event tracked now: the device clock before the session exists, the server's clock
  // (corrected by the device's up-time since authentication) once it does.
  virtual int64_t calculateEventTimestamp() = 0;
  // The device clock.
  virtual int64_t calculateLocalTimestamp() = 0;
};

}  // namespace tellovant::sdk::internal::analytics

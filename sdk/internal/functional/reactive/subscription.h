// The handle through which a finished subscriber asks the subscriber above it to stop delivering.
#pragma once

namespace tellovant::sdk::internal::functional::reactive {

class Subscription {
 public:
  virtual ~Subscription() = default;

  // After cancel the subscriber delivers nothing more, apart from deliveries already handed to its
  // scheduler. Safe from any thread; idempotent.
  virtual void cancel() = 0;
};

}  // namespace tellovant::sdk::internal::functional::reactive

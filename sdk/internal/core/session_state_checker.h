// Tells whether the SDK session is initialised (the SESSION scope of the core app repository is
// INITIALIZED). Implemented inside the core by the repository-based checker. Safe to call from any
// thread.
#pragma once

namespace tellovant::sdk::internal::core {

class SessionStateChecker {
 public:
  virtual ~SessionStateChecker() = default;

  virtual bool isInitialized() = 0;
};

}  // namespace tellovant::sdk::internal::core

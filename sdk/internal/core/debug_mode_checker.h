// Tells whether the host app runs as a debug build; implemented by the platform layer. Safe to call
// from any thread.
#pragma once

namespace tellovant::sdk::internal::core {

class DebugModeChecker {
 public:
  virtual ~DebugModeChecker() = default;

  virtual bool isDebug() = 0;
};

}  // namespace tellovant::sdk::internal::core

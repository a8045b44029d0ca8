// The platform's DebugModeChecker: the library never counts as running in debug mode here. Stateless;
// thread-safe.
#pragma once

#include "sdk/internal/core/debug_mode_checker.h"

namespace tellovant::ios {

class TellovantIosDebugModeChecker final : public sdk::internal::core::DebugModeChecker {
 public:
  // Always false.
  bool isDebug() override { return false; }
};

}  // namespace tellovant::ios

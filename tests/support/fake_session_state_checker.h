// A SessionStateChecker for tests whose answer the test sets. Thread-safe.
#pragma once

#include <atomic>

#include "sdk/internal/core/session_state_checker.h"

namespace tellovant::test_support {

class FakeSessionStateChecker final : public sdk::internal::core::SessionStateChecker {
 public:
  explicit FakeSessionStateChecker(bool initialized = false) : initialized_(initialized) {}

  void setInitialized(bool initialized) { initialized_.store(initialized); }
  bool isInitialized() override { return initialized_.load(); }

 private:
  std::atomic<bool> initialized_;
};

}  // namespace tellovant::test_support

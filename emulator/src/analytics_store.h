// The analytics batches the emulator received, per app and user.
// Thread-safe; it takes the state's lock only to check a session or read a user, never while
// holding its own.
#pragma once

#include "emulator/src/emulator_state.h"

namespace tellovant::emulator {

class AnalyticsStore {
 public:
  // `state` must outlive the store.
  explicit AnalyticsStore(EmulatorState& state) : state_(state) {}
  AnalyticsStore(const AnalyticsStore&) = delete;
  AnalyticsStore& operator=(const AnalyticsStore&) = delete;

 private:
  EmulatorState& state_;
};

}  // namespace tellovant::emulator

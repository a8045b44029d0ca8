// The emulator's push targets and notification inboxes, per user, with the push switch, and what a
// push service would have delivered.
// Thread-safe; it takes the state's lock only to check a session or read a user, never while
// holding its own.
#pragma once

#include "emulator/src/emulator_state.h"

namespace tellovant::emulator {

class NotificationStore {
 public:
  // `state` must outlive the store.
  explicit NotificationStore(EmulatorState& state) : state_(state) {}
  NotificationStore(const NotificationStore&) = delete;
  NotificationStore& operator=(const NotificationStore&) = delete;

 private:
  EmulatorState& state_;
};

}  // namespace tellovant::emulator

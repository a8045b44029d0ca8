// The emulator's invites and referrals, per app: the invite channels it offers and their default
// content, the invite links its users created with their tokens, and the app opens matched to them.
// Thread-safe; it takes the state's lock only to check a session or read a user, never while
// holding its own.
#pragma once

#include "emulator/src/emulator_state.h"

namespace tellovant::emulator {

class InviteStore {
 public:
  // `state` must outlive the store.
  explicit InviteStore(EmulatorState& state) : state_(state) {}
  InviteStore(const InviteStore&) = delete;
  InviteStore& operator=(const InviteStore&) = delete;

 private:
  EmulatorState& state_;
};

}  // namespace tellovant::emulator

// The emulator's purchase receipts: parsing and validating them against a checkpoint.
// Thread-safe; it takes the state's lock only to check a session or read a user, never while
// holding its own.
#pragma once

#include "emulator/src/emulator_state.h"

namespace tellovant::emulator {

class PurchaseStore {
 public:
  // `state` must outlive the store.
  explicit PurchaseStore(EmulatorState& state) : state_(state) {}
  PurchaseStore(const PurchaseStore&) = delete;
  PurchaseStore& operator=(const PurchaseStore&) = delete;

 private:
  EmulatorState& state_;
};

}  // namespace tellovant::emulator

/*
 * Keeps a queue of faults under one mutex, so that finding a match, copying it and using up one
 * count happen as a single step.
 */
#include "emulator/src/fault_switches.h"

#include <utility>

namespace tellovant::emulator {

void FaultSwitches::arm(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void FaultSwitches::clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultSwitches::take(const std::string& function, bool carriesSession) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->matches(function, carriesSession)) continue;
    // Copied before the count is used, since erase() destroys the queued fault.
    Fault played = *it;
    if (!it->consumeOne()) faults_.erase(it);
    return played;
  }
  return std::nullopt;
}

std::size_t FaultSwitches::armed() const {
  std::lock_guard lock(mutex_);
  return faults_.size();
}

}  // namespace tellovant::emulator

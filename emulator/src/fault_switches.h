// The armed faults of one emulator, in the order they were armed. Each request takes the first
// fault that matches it and uses one of its counts; a used-up fault disarms itself. Thread-safe:
// tests arm faults while the server's threads take them.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "emulator/src/fault.h"

namespace tellovant::emulator {

class FaultSwitches {
 public:
  FaultSwitches() = default;
  FaultSwitches(const FaultSwitches&) = delete;
  FaultSwitches& operator=(const FaultSwitches&) = delete;

  // Arms `fault` behind the ones already armed.
  void arm(Fault fault);
  // Disarms every fault.
  void clear();
  // The fault to play for a request of `function`, or absent; uses one count of it.
  std::optional<Fault> take(const std::string& function, bool carriesSession);
  // Number of faults still armed.
  std::size_t armed() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Fault> faults_;
};

}  // namespace tellovant::emulator

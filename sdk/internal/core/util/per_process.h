// One T for each process: in a child made by fork, the first use replaces the T inherited from the
// parent with a new one and abandons the inherited one (ForkGeneration::abandon), so whatever it held
// (kept connections, the books of threads that exist only in the parent, a lock such a thread held at
// the fork) is neither used nor destroyed there. For state that holds connections or counts threads.
//
// Thread-safe: get may run on any thread; the T it returns stays valid for the life of this object.
// T must be default-constructible; a new one may be made and dropped unused when threads of a new
// child race to replace the inherited one.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sdk/internal/core/util/fork_generation.h"

namespace tellovant::sdk::internal::core::util {

template <class T>
class PerProcess {
 public:
  PerProcess() = default;
  // Destroys this process's T; an inherited one stays abandoned.
  ~PerProcess() {
    Entry* entry = entry_.load(std::memory_order_acquire);
    // The generation was read before the entry was made, so reading it again cannot fail.
    if (entry != nullptr && entry->generation == ForkGeneration::current()) {
      delete entry;
    } else {
      ForkGeneration::abandon(entry);
    }
  }
  PerProcess(const PerProcess&) = delete;
  PerProcess& operator=(const PerProcess&) = delete;

  // This process's T, made on the first use in each process. Raises what ForkGeneration::current and
  // T's constructor raise.
  T& get() {
    const uint64_t generation = ForkGeneration::current();
    Entry* entry = entry_.load(std::memory_order_acquire);
    while (entry == nullptr || entry->generation != generation) {
      auto fresh = std::make_unique<Entry>(generation);
      if (entry_.compare_exchange_weak(entry, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
        ForkGeneration::abandon(entry);
        return fresh.release()->value;
      }
    }
    return entry->value;
  }

 private:
  struct Entry {
    explicit Entry(uint64_t made) : generation(made) {}
    const uint64_t generation;
    T value;
  };

  std::atomic<Entry*> entry_{nullptr};
};

}  // namespace tellovant::sdk::internal::core::util

// Allocations the process leaves untouched for the rest of its life: never used again, never freed, and
// still referenced, so that leak checks pass them over. For state whose freeing could do harm: an
// ancestor's after a fork (ForkGeneration::abandon), or handles whose closing would call into a library
// that the process's exit may have freed. Lock-free.
#pragma once

namespace tellovant::sdk::internal::core::util {

class Abandoned {
 public:
  Abandoned() = delete;

  // Keeps `allocation` referenced until the process ends. Null is ignored.
  static void keep(const void* allocation) noexcept;
};

}  // namespace tellovant::sdk::internal::core::util

// Allocations the process leaves untouched for the rest of its life: never used again, never freed, and
// still referenced, so that leak checks pass them over. For state whose freeing could do harm: an
// ancestor's after a fork (ForkGeneration::abandon), or handles whose closing would call into a library
// that the process's exit may have freed; and for what the exit leaves undone: an executor's queued
// tasks, which may hold what refers back to the executor. Lock-free.
#pragma once

#include <memory>
#include <new>

namespace tellovant::sdk::internal::core::util {

class Abandoned {
 public:
  Abandoned() = delete;

  // Keeps `allocation` referenced until the process ends. Null is ignored.
  static void keep(const void* allocation) noexcept;
  // Keeps what `shared` points to alive and referenced until the process ends.
  template <typename T>
  static void keep(const std::shared_ptr<T>& shared) noexcept {
    keep(static_cast<const void*>(new (std::nothrow) std::shared_ptr<T>(shared)));
  }
};

}  // namespace tellovant::sdk::internal::core::util

#include "sdk/internal/core/util/fork_generation.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/abandoned.h"

namespace tellovant::sdk::internal::core::util {

namespace {

std::atomic<uint64_t> generation{0};

}  // namespace

uint64_t ForkGeneration::current() {
  static std::once_flag watching;
  std::call_once(watching, [] {
    // The child's handler counts and nothing more: it runs where only async-signal-safe work is allowed.
    if (pthread_atfork(nullptr, nullptr, [] { generation.fetch_add(1, std::memory_order_relaxed); }) != 0) {
      throw exception::RuntimeException(std::string("Could not watch for forks of the process"));
    }
  });
  return generation.load(std::memory_order_relaxed);
}

void ForkGeneration::abandon(const void* inherited) noexcept { Abandoned::keep(inherited); }

}  // namespace tellovant::sdk::internal::core::util

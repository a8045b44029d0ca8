#include "sdk/internal/core/util/fork_generation.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::util {

namespace {

std::atomic<uint64_t> generation{0};

// The abandoned allocations, most recent first: a list that only grows, so each stays referenced.
struct Abandoned {
  const void* allocation;
  const Abandoned* next;
};
std::atomic<const Abandoned*> abandoned{nullptr};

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

void ForkGeneration::abandon(const void* inherited) noexcept {
  if (inherited == nullptr) return;
  auto* entry = new (std::nothrow) Abandoned{inherited, abandoned.load(std::memory_order_relaxed)};
  if (entry == nullptr) return;  // out of memory: the allocation merely counts as leaked
  while (!abandoned.compare_exchange_weak(entry->next, entry, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

}  // namespace tellovant::sdk::internal::core::util

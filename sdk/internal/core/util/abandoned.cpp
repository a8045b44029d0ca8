#include "sdk/internal/core/util/abandoned.h"

#include <atomic>
#include <new>

namespace tellovant::sdk::internal::core::util {

namespace {

// The kept allocations, most recent first: a list that only grows, so each stays referenced.
struct Entry {
  const void* allocation;
  const Entry* next;
};
std::atomic<const Entry*> kept{nullptr};

}  // namespace

void Abandoned::keep(const void* allocation) noexcept {
  if (allocation == nullptr) return;
  auto* entry = new (std::nothrow) Entry{allocation, kept.load(std::memory_order_relaxed)};
  if (entry == nullptr) return;  // out of memory: the allocation merely counts as leaked
  while (!kept.compare_exchange_weak(entry->next, entry, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

}  // namespace tellovant::sdk::internal::core::util

// How many encoded bytes of events one analytics batch may carry: MAX_BYTES until the server, or a
// proxy before it, refuses a batch of several events as too large (HTTP 413), then half the bytes of
// the smallest such batch it refused, for the rest of the process. Later batches are cut to it, so
// that they stop paying a refused request each once the bound is below what the server takes. An
// event refused alone does not count: a batch holds one event at least, so a bound below it would
// send every later event alone. One per process, shared by every send; safe from any thread.
#pragma once

#include <atomic>
#include <cstddef>

#include "sdk/internal/core/component/type_description.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsBatchBound {
 public:
  // The bound before any refusal: a quarter of the 4 MiB request body a server accepts, leaving room
  // for the batch's other arguments and for stricter servers.
  static constexpr size_t MAX_BYTES = 1024 * 1024;

  AnalyticsBatchBound() = default;
  AnalyticsBatchBound(const AnalyticsBatchBound&) = delete;
  AnalyticsBatchBound& operator=(const AnalyticsBatchBound&) = delete;

  static auto injection() { return core::component::describe<AnalyticsBatchBound>(); }

  size_t bytes() const { return bytes_.load(); }
  // Records that the server refused a batch of several events, `refusedBytes` in all, as too large:
  // the bound becomes half of it when that is lower.
  void lowerAfterRefusalOf(size_t refusedBytes) {
    const size_t half = refusedBytes / 2;
    size_t current = bytes_.load();
    while (half < current && !bytes_.compare_exchange_weak(current, half)) {
    }
  }

 private:
  std::atomic<size_t> bytes_{MAX_BYTES};
};

}  // namespace tellovant::sdk::internal::analytics

// The cost of one trackAnalyticsEvent on the caller's thread (unique id, event time, connectivity,
// the event's own record, the queue with its debounced write scheduled, never a wait for storage or the
// network) against the floor of keeping an event at all: the same event record appended to a list
// under a lock. The last line is the ratio of the two median times.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "bench/analytics_bench_world.h"
#include "bench/bench_ratio.h"

namespace {

using tellovant::bench::AnalyticsWorld;
using tellovant::sdk::internal::analytics::AnalyticsEvent;
using Properties = AnalyticsEvent::Properties;

// Stays well below the queue's bound, so no run pays for dropping old events.
constexpr int64_t kClearEvery = 5000;

AnalyticsWorld& world() {
  static AnalyticsWorld instance;
  return instance;
}

std::shared_ptr<Properties> properties() {
  return std::make_shared<Properties>(Properties{{"screen", "home"}, {"source", "user"}});
}

void sdkTrack(benchmark::State& state) {
  auto& w = world();
  int64_t tracked = 0;
  for (auto _ : state) {
    w.tracker->trackAnalyticsEvent(std::string("bench_event"), properties());
    if (++tracked % kClearEvery == 0) {
      state.PauseTiming();
      w.queue->clearQueue();
      state.ResumeTiming();
    }
  }
  w.queue->clearQueue();
}

void appendOnly(benchmark::State& state) {
  std::mutex lock;
  std::deque<std::shared_ptr<AnalyticsEvent>> list;
  for (auto _ : state) {
    auto event = AnalyticsEvent::create(std::string("bench_event"), properties(), 1700000000,
                                        "6f9619ff-8b86-4011-b42d-00c04fc964ff");
    std::lock_guard guard(lock);
    list.push_back(std::move(event));
    if (list.size() == kClearEvery) list.clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  world();
  benchmark::RegisterBenchmark("trackAnalyticsEvent/sdk", sdkTrack)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("trackAnalyticsEvent/append", appendOnly)->Unit(benchmark::kNanosecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::printRatio("track ratio sdk/append", reporter.median("trackAnalyticsEvent/sdk"),
                               reporter.median("trackAnalyticsEvent/append"));
  return 0;
}

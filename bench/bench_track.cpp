// The cost of one trackAnalyticsEvent on the caller's thread (unique id, event time, connectivity,
// the event's own record, the queue with its debounced write scheduled, never a wait for storage or the
// network) against the floor of keeping an event at all: the same event record appended to a list
// under a lock. Each side counts the events it kept; unless both kept one per iteration, the program
// says so and fails; otherwise the last line is the ratio of the two median times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <map>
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

// Per side, the iterations run and the events kept.
struct Count {
  int64_t iterations = 0;
  int64_t kept = 0;
};
std::map<std::string, Count>& counts() {
  static std::map<std::string, Count> all;
  return all;
}

std::shared_ptr<Properties> properties() {
  return std::make_shared<Properties>(Properties{{"screen", "home"}, {"source", "user"}});
}

void sdkTrack(benchmark::State& state) {
  auto& w = world();
  auto& count = counts()["sdk"];
  w.queue->clearQueue();
  int64_t tracked = 0;
  for (auto _ : state) {
    w.tracker->trackAnalyticsEvent(std::string("bench_event"), properties());
    if (++tracked % kClearEvery == 0) {
      state.PauseTiming();
      count.kept += w.queue->getQueueSize();
      w.queue->clearQueue();
      state.ResumeTiming();
    }
  }
  count.kept += w.queue->getQueueSize();
  count.iterations += static_cast<int64_t>(state.iterations());
  w.queue->clearQueue();
}

void appendOnly(benchmark::State& state) {
  auto& count = counts()["append"];
  std::mutex lock;
  std::deque<std::shared_ptr<AnalyticsEvent>> list;
  for (auto _ : state) {
    auto event = AnalyticsEvent::create(std::string("bench_event"), properties(), 1700000000,
                                        "6f9619ff-8b86-4011-b42d-00c04fc964ff");
    std::lock_guard guard(lock);
    list.push_back(std::move(event));
    if (list.size() == kClearEvery) {
      state.PauseTiming();  // as the SDK side clears its queue
      count.kept += static_cast<int64_t>(list.size());
      list.clear();
      state.ResumeTiming();
    }
  }
  count.kept += static_cast<int64_t>(list.size());
  count.iterations += static_cast<int64_t>(state.iterations());
}

// Whether each side ran and kept one event per iteration; says which did not otherwise.
bool sameWorkDone() {
  for (const char* side : {"sdk", "append"}) {
    const Count count = counts()[side];
    if (count.iterations == 0 || count.kept != count.iterations) {
      std::fprintf(stderr, "track: the %s side kept %lld events in %lld iterations\n", side,
                   static_cast<long long>(count.kept), static_cast<long long>(count.iterations));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  world();
  benchmark::RegisterBenchmark("trackAnalyticsEvent/sdk", sdkTrack)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("trackAnalyticsEvent/append", appendOnly)->Unit(benchmark::kNanosecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  if (!sameWorkDone()) {
    std::printf("track ratio sdk/append: FAILED (the two sides did not do the same work)\n");
    return 1;
  }
  tellovant::bench::printRatio("track ratio sdk/append", reporter.median("trackAnalyticsEvent/sdk"),
                               reporter.median("trackAnalyticsEvent/append"));
  return 0;
}

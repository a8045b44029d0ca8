// The cost of one trackAnalyticsEvent on the caller's thread (unique id, event time, connectivity, the
// event's own record, the queue with its debounced write scheduled, never a wait for storage or the
// network) against the floor of keeping an event at all: the same event record, made in each iteration,
// appended to a list under a lock. Two SDK rows: before a session exists, when the event time is the
// device's; and after a start-up signed the user in on the emulator, as apps track, when each event asks
// the session's server-time calculator (made and injected per event from the current session's
// repositories). The signed-in library's periodic dispatch is stopped, so that the queue keeps what is
// tracked. Each side counts the events it kept and checks that each is an event of its own (no two held
// at once are the same record), and the signed-in row checks that every one carries the server time of
// its session; unless every side kept one event of its own per iteration, with the right times, the
// program prints FAILED and exits 1. The last two lines are each SDK row's median time over the append's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "bench/analytics_bench_world.h"
#include "bench/bench_ratio.h"
#include "bench/started_sdk_world.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"

namespace {

namespace analytics = tellovant::sdk::internal::analytics;
using analytics::AnalyticsEvent;
using tellovant::bench::AnalyticsWorld;
using tellovant::bench::StartedSdkWorld;
using Properties = AnalyticsEvent::Properties;

// Stays well below the queue's bound, so no run pays for dropping old events.
constexpr int64_t kClearEvery = 5000;

AnalyticsWorld& beforeSession() {
  static AnalyticsWorld instance;
  return instance;
}

// The started library, its periodic dispatch stopped.
StartedSdkWorld& signedIn() {
  static StartedSdkWorld& instance = []() -> StartedSdkWorld& {
    auto& world = StartedSdkWorld::make({});
    world.resolver->getComponent<analytics::AnalyticsDispatcher>()->stopDispatching();
    world.settle();
    return world;
  }();
  return instance;
}

// Per side, the iterations run, the events kept, those of them that were not their own (another
// entry held the same event) and those with a wrong time.
struct Count {
  int64_t iterations = 0;
  int64_t kept = 0;
  int64_t notOwn = 0;
  int64_t wrongTime = 0;
};
std::map<std::string, Count>& counts() {
  static std::map<std::string, Count> all;
  return all;
}

std::shared_ptr<Properties> properties() {
  return std::make_shared<Properties>(Properties{{"screen", "home"}, {"source", "user"}});
}

// Counts `events`, all held at once, with those that are not their own: the entries beyond the first
// that hold the same event.
template <class Events>
void countKept(const Events& events, Count& count) {
  std::unordered_set<const AnalyticsEvent*> distinct;
  for (const auto& event : events) distinct.insert(event.get());
  count.kept += static_cast<int64_t>(events.size());
  count.notOwn += static_cast<int64_t>(events.size() - distinct.size());
}

// Counts the events `queue` kept, with those whose time is not `time` (when given), and empties it.
void takeKept(analytics::AnalyticsQueueComponent& queue, std::optional<int64_t> time, Count& count) {
  const auto events = queue.getQueuedEvents();
  countKept(events, count);
  if (time) {
    for (const auto& event : events) count.wrongTime += event->getTimestamp() != *time;
  }
  queue.clearQueue();
}

// Tracks one event per iteration through `tracker` into `queue`, with the library's default injector
// `injector` (the one the world's tracker makes its pieces with).
void trackLoop(benchmark::State& state, const std::shared_ptr<tellovant::sdk::internal::core::component::Injector>& injector,
               analytics::AnalyticsEventTracker& tracker, analytics::AnalyticsQueueComponent& queue,
               std::optional<int64_t> time, Count& count) {
  tellovant::sdk::internal::core::component::InjectorClass::setDefaultInjector(injector);
  queue.clearQueue();
  int64_t tracked = 0;
  for (auto _ : state) {
    tracker.trackAnalyticsEvent(std::string("bench_event"), properties());
    if (++tracked % kClearEvery == 0) {
      state.PauseTiming();
      takeKept(queue, time, count);
      state.ResumeTiming();
    }
  }
  takeKept(queue, time, count);
  count.iterations += static_cast<int64_t>(state.iterations());
}

void sdkTrack(benchmark::State& state) {
  auto& w = beforeSession();
  trackLoop(state, w.injector, *w.tracker, *w.queue, std::nullopt, counts()["sdk"]);
}

void sdkTrackSignedIn(benchmark::State& state) {
  auto& w = signedIn();
  auto& resolver = *w.resolver;
  const int64_t serverTime = resolver.getRepository<tellovant::sdk::internal::core::repository::CoreSessionRepo>()->getServerTime();
  trackLoop(state, w.injector, *resolver.getComponent<analytics::AnalyticsEventTracker>(),
            *resolver.getComponent<analytics::AnalyticsQueueComponent>(), serverTime, counts()["sdk signed in"]);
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
      countKept(list, count);
      list.clear();
      state.ResumeTiming();
    }
  }
  countKept(list, count);
  count.iterations += static_cast<int64_t>(state.iterations());
}

// Notes in `check` a side that did not run, did not keep one event per iteration, kept an event more
// than once, or kept events with a wrong time.
void checkCounts(tellovant::bench::WorkCheck& check) {
  for (const char* side : {"sdk", "sdk signed in", "append"}) {
    const Count count = counts()[side];
    if (count.iterations == 0 || count.kept != count.iterations) {
      check.fail(std::string("the ") + side + " side kept " + std::to_string(count.kept) + " events in " +
                 std::to_string(count.iterations) + " iterations");
    } else if (count.notOwn > 0) {
      check.fail(std::string("the ") + side + " side kept " + std::to_string(count.notOwn) +
                 " entries holding an event that another entry held: each iteration must keep an event of its own");
    } else if (count.wrongTime > 0) {
      check.fail(std::string("the ") + side + " side kept " + std::to_string(count.wrongTime) +
                 " events without the session's server time");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  beforeSession();
  signedIn();  // the default injector is each row's own while it runs
  benchmark::RegisterBenchmark("trackAnalyticsEvent/sdk", sdkTrack)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("trackAnalyticsEvent/sdk-signed-in", sdkTrackSignedIn)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("trackAnalyticsEvent/append", appendOnly)->Unit(benchmark::kNanosecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::WorkCheck check;
  checkCounts(check);
  const double append = reporter.median("trackAnalyticsEvent/append");
  const int status = tellovant::bench::finish(
      check, {{"track ratio sdk/append (before a session)", reporter.median("trackAnalyticsEvent/sdk"), append},
              {"track ratio sdk-signed-in/append (after start-up, server time)",
               reporter.median("trackAnalyticsEvent/sdk-signed-in"), append}});
  signedIn().close();
  return status;
}

// 1,000 analytics events through the SDK against the same batches posted raw. The SDK side tracks the
// events in ten bursts of 100 (new event, unique id, time, connectivity, queue), writes the queue to
// storage after each burst and sends it as one batch (conversion, encoding, HTTP over a kept-alive
// connection, reply, removal from the queue); the raw side posts the ten request bodies the SDK sent,
// byte for byte, with libcurl on a kept-alive connection. Both sides run interleaved against the same
// in-process emulator; the last line is the ratio of the SDK's median time to the raw one's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/analytics_bench_world.h"
#include "bench/bench_ratio.h"
#include "bench/raw_post.h"
#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"

namespace {

using tellovant::bench::AnalyticsWorld;
using Properties = tellovant::sdk::internal::analytics::AnalyticsEvent::Properties;

constexpr int kBatches = 10;
constexpr int kEventsPerBatch = 100;

AnalyticsWorld& world() {
  static AnalyticsWorld instance;
  return instance;
}

// One burst: 100 events tracked, the queue written, one batch sent.
void trackPersistAndSend(AnalyticsWorld& w) {
  for (int i = 0; i < kEventsPerBatch; ++i) {
    w.tracker->trackAnalyticsEvent(std::string("bench_event"),
                                   std::make_shared<Properties>(Properties{{"index", std::to_string(i)},
                                                                           {"screen", "home"},
                                                                           {"source", "user"}}));
  }
  w.queue->flush();
  tellovant::demo::await(
      tellovant::sdk::internal::core::component::InjectorClass::create<
          tellovant::sdk::internal::analytics::SendQueuedAnalyticsEventsUseCase>()
          ->observe());
}

// The request bodies of one SDK run of ten bursts.
std::vector<std::string> capturedBatches() {
  auto& w = world();
  w.server.requests().clear();
  for (int b = 0; b < kBatches; ++b) trackPersistAndSend(w);
  std::vector<std::string> bodies;
  for (const auto& request : w.server.requests().of("trackAnalyticsEvents")) bodies.push_back(request.body);
  return bodies;
}

void sdkAnalytics(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    for (int b = 0; b < kBatches; ++b) trackPersistAndSend(w);
    w.server.analytics().clear();
  }
  state.SetItemsProcessed(state.iterations() * kBatches * kEventsPerBatch);
}

void rawAnalytics(benchmark::State& state) {
  auto& w = world();
  static const std::vector<std::string> bodies = capturedBatches();
  if (bodies.size() != kBatches) {
    state.SkipWithError("the SDK did not send ten batches");
    return;
  }
  tellovant::bench::RawPoster poster(w.server.sdkUrl());
  for (auto _ : state) {
    for (const auto& body : bodies) {
      if (!poster.post(body)) {
        state.SkipWithError("raw POST failed");
        break;
      }
    }
    w.server.analytics().clear();
  }
  state.SetItemsProcessed(state.iterations() * kBatches * kEventsPerBatch);
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and authenticate before timing
  benchmark::RegisterBenchmark("analytics1000/sdk", sdkAnalytics)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("analytics1000/raw", rawAnalytics)->UseRealTime()->Unit(benchmark::kMillisecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::printRatio("analytics ratio sdk/raw", reporter.median("analytics1000/sdk"),
                               reporter.median("analytics1000/raw"));
  curl_global_cleanup();
  return 0;
}

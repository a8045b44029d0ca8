// 1,000 analytics events through the SDK against the same batches posted raw. The SDK side tracks the
// events in ten bursts of 100 (new event, unique id, time, connectivity, queue), writes the queue to
// storage after each burst and sends it as one batch (conversion, encoding, HTTP over a kept-alive
// connection, reply, removal from the queue); the raw side posts the ten request bodies the SDK sent,
// byte for byte with the session id in clear, with libcurl on a kept-alive connection. Both sides run
// interleaved against the same in-process emulator. After each iteration (untimed) the emulator's
// record of it is taken: the events it stored, the calls and their bytes. Unless every iteration of
// both sides left the same record, with all 1,000 events stored, the program says so and fails;
// otherwise the last line is the ratio of the SDK's median time to the raw one's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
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

// What the emulator recorded of one iteration.
struct Work {
  size_t eventsStored = 0;
  size_t calls = 0;
  size_t bytesUploaded = 0;
  bool operator==(const Work&) const = default;
};

std::string textOf(const Work& work) {
  return std::to_string(work.eventsStored) + " events stored, " + std::to_string(work.calls) + " calls, " +
         std::to_string(work.bytesUploaded) + " bytes";
}

// The records of each side's iterations.
std::map<std::string, std::vector<Work>>& workDone() {
  static std::map<std::string, std::vector<Work>> done;
  return done;
}

// Takes the emulator's record of the iteration that just ended and clears it for the next one.
Work takeWork(AnalyticsWorld& w) {
  Work work;
  work.eventsStored = w.server.analytics().eventsOf(tellovant::emulator::EmulatorServer::kDefaultAppId, w.userId).size();
  for (const auto& request : w.server.requests().of("trackAnalyticsEvents")) {
    ++work.calls;
    work.bytesUploaded += request.body.size();
  }
  w.server.analytics().clear();
  w.server.requests().clear();
  return work;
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

// `body` with the masked session id the request log keeps replaced by the clear one (a Thrift string:
// a 4-byte big-endian length, then the bytes); absent when the masked id is not where it belongs.
std::optional<std::string> withSessionId(std::string body, const std::string& masked, const std::string& sessionId) {
  const auto at = body.find(masked);
  if (at == std::string::npos || at < 4) return std::nullopt;
  uint32_t length = 0;
  for (size_t i = at - 4; i < at; ++i) length = (length << 8) | static_cast<unsigned char>(body[i]);
  if (length != masked.size()) return std::nullopt;
  std::string field;
  for (int shift = 24; shift >= 0; shift -= 8) field += static_cast<char>((sessionId.size() >> shift) & 0xff);
  field += sessionId;
  body.replace(at - 4, 4 + masked.size(), field);
  return body;
}

// The request bodies of one SDK run of ten bursts, as the SDK sent them; empty when they could not be
// restored.
std::vector<std::string> capturedBatches() {
  auto& w = world();
  w.server.requests().clear();
  for (int b = 0; b < kBatches; ++b) trackPersistAndSend(w);
  const auto sessionId = w.session->getSessionId().value_or("");
  std::vector<std::string> bodies;
  for (const auto& request : w.server.requests().of("trackAnalyticsEvents")) {
    if (!request.sessionId) return {};
    auto body = withSessionId(request.body, request.sessionId->text(), sessionId);
    if (!body) return {};
    bodies.push_back(std::move(*body));
  }
  takeWork(w);
  return bodies;
}

void sdkAnalytics(benchmark::State& state) {
  auto& w = world();
  takeWork(w);
  for (auto _ : state) {
    for (int b = 0; b < kBatches; ++b) trackPersistAndSend(w);
    state.PauseTiming();
    workDone()["sdk"].push_back(takeWork(w));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatches * kEventsPerBatch);
}

void rawAnalytics(benchmark::State& state) {
  auto& w = world();
  static const std::vector<std::string> bodies = capturedBatches();
  if (bodies.size() != kBatches) {
    state.SkipWithError("the SDK's ten batches could not be captured with their session id");
    return;
  }
  tellovant::bench::RawPoster poster(w.server.sdkUrl());
  takeWork(w);
  for (auto _ : state) {
    for (const auto& body : bodies) {
      if (!poster.post(body) || poster.status() != 200) {
        state.SkipWithError("raw POST failed");
        break;
      }
    }
    state.PauseTiming();
    workDone()["raw"].push_back(takeWork(w));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatches * kEventsPerBatch);
}

// Whether every iteration of both sides stored all the events with the same calls and bytes; says
// what differed otherwise.
bool sameWorkDone() {
  const auto& done = workDone();
  const auto sdk = done.find("sdk");
  const auto raw = done.find("raw");
  if (sdk == done.end() || raw == done.end() || sdk->second.empty() || raw->second.empty()) {
    std::fprintf(stderr, "analytics: a side recorded no iteration\n");
    return false;
  }
  const Work expected = sdk->second.front();
  if (expected.eventsStored != kBatches * kEventsPerBatch || expected.calls != kBatches) {
    std::fprintf(stderr, "analytics: the SDK's iteration left %s, not %d events in %d calls\n",
                 textOf(expected).c_str(), kBatches * kEventsPerBatch, kBatches);
    return false;
  }
  for (const auto& [side, works] : done) {
    for (const Work& work : works) {
      if (!(work == expected)) {
        std::fprintf(stderr, "analytics: an iteration of the %s side left %s where the SDK's left %s\n", side.c_str(),
                     textOf(work).c_str(), textOf(expected).c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and authenticate before timing
  benchmark::RegisterBenchmark("analytics1000/sdk", sdkAnalytics)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("analytics1000/raw", rawAnalytics)->UseRealTime()->Unit(benchmark::kMillisecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  if (!sameWorkDone()) {
    std::printf("analytics ratio sdk/raw: FAILED (the two sides did not do the same work)\n");
    return 1;
  }
  tellovant::bench::printRatio("analytics ratio sdk/raw", reporter.median("analytics1000/sdk"),
                               reporter.median("analytics1000/raw"));
  curl_global_cleanup();
  return 0;
}

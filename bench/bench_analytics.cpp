// 1,000 analytics events through the SDK against the same batches posted raw, in two rows. The SDK side
// tracks the events in ten bursts of 100 (new event, unique id, time, connectivity, queue), writes the
// queue to storage after each burst and sends it as one batch (conversion, encoding, HTTP over a
// kept-alive connection, reply, removal from the queue); the raw side posts the ten request bodies the
// SDK sent, byte for byte with the session id in clear, with libcurl on a kept-alive connection. In the
// first row the SDK's queue is kept in in-memory user defaults and the raw side stores nothing. In the
// second ("stored") the SDK keeps it in the production storage, the platform's user defaults in a
// temporary app container (each write a whole property-list file, synced and renamed in place), and
// also writes the queue after the last batch left it, as it would a moment later on its own; the raw
// side writes the bytes the SDK's writes left in the file, before each batch and after the last, to a
// file beside it in the same way (write, fsync, rename, fsync of the folder). All sides run interleaved
// against one in-process emulator per row. After each iteration (untimed) the emulator's record of it
// is taken: the events it stored, the calls and their bytes; also the fsync and rename calls the
// process made in it, counted by this program's own fsync and rename, which stand in front of the C
// library's for the whole process (the SDK's user defaults included); in the stored row also the file
// each side wrote. Each side's runs are also counted: the requests the row's emulator recorded during a
// run, read before and after its timed loop, must be ten per iteration. Unless they are, and every
// iteration of both sides of a row left the same record, with all 1,000 events stored (and, in the
// stored row, syncs and renames the counters saw, and the same file, the SDK's holding its emptied
// queue), the program prints FAILED and exits 1; otherwise the last two lines are each row's ratio of
// the SDK's median time to the raw one's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/analytics_bench_world.h"
#include "bench/bench_ratio.h"
#include "bench/raw_post.h"
#include "hostkit/app_container.h"
#include "hostkit/bundle.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"
#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"

namespace {

// The fsync and rename calls made in the process since the counts were last taken.
std::atomic<uint64_t> syncCount{0};
std::atomic<uint64_t> renameCount{0};

// The C library's function `name`, which this program's own definition hides.
template <class Function>
Function* libraryFunction(const char* name) {
  auto* function = reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
  if (!function) std::abort();
  return function;
}

}  // namespace

// fsync and rename for the whole process, the library's calls included: each counts the call, then makes
// it through the C library.
extern "C" int fsync(int fd) {
  static auto* const real = libraryFunction<int(int)>("fsync");
  syncCount.fetch_add(1, std::memory_order_relaxed);
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto* const real = libraryFunction<int(const char*, const char*)>("rename");
  renameCount.fetch_add(1, std::memory_order_relaxed);
  return real(from, to);
}

namespace {

namespace fs = std::filesystem;
using tellovant::bench::AnalyticsWorld;
using tellovant::sdk::internal::core::component::InjectorClass;
using Properties = tellovant::sdk::internal::analytics::AnalyticsEvent::Properties;

constexpr int kBatches = 10;
constexpr int kEventsPerBatch = 100;

// The file's bytes; empty when it cannot be read.
std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` to `file` as the user defaults write theirs: to a temporary file beside it, synced,
// renamed over it, then the folder synced. False when a step failed.
bool writeSynced(const fs::path& file, std::string_view bytes) {
  const fs::path temporary = file.string() + ".new";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return false;
  bool written = true;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t count = ::write(out, bytes.data() + done, bytes.size() - done);
    written = count > 0;
    if (written) done += static_cast<size_t>(count);
  }
  written = written && ::fsync(out) == 0;
  written = ::close(out) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) return false;
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool synced = ::fsync(folder) == 0;
  return ::close(folder) == 0 && synced;
}

// A new temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "tellovant-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// What the emulator recorded of one iteration, the syncs and renames the process made in it, and in the
// stored row the file the side left.
struct Work {
  size_t eventsStored = 0;
  size_t calls = 0;
  size_t bytesUploaded = 0;
  uint64_t syncs = 0;
  uint64_t renames = 0;
  std::string file;
  bool operator==(const Work&) const = default;
};

std::string textOf(const Work& work) {
  return std::to_string(work.eventsStored) + " events stored, " + std::to_string(work.calls) + " calls, " +
         std::to_string(work.bytesUploaded) + " bytes, " + std::to_string(work.syncs) + " syncs, " +
         std::to_string(work.renames) + " renames, a file of " + std::to_string(work.file.size()) + " bytes";
}

// One row: the SDK's world, and in the stored row the files the sides write.
struct Row {
  // The in-memory row.
  Row() : world(std::make_unique<AnalyticsWorld>()) {}
  // The stored row: the production storage in a new temporary app container, made the current one.
  explicit Row(std::unique_ptr<TemporaryFolder> temporary) : folder(std::move(temporary)) {
    auto container = std::make_shared<const tellovant::hostkit::AppContainer>(
        folder->path() / "Data", std::make_shared<const tellovant::hostkit::Bundle>(folder->path() / "Bundle"));
    tellovant::hostkit::AppContainer::setCurrent(container);
    sdkFile = container->preferencesFile();
    rawFile = folder->path() / "raw.plist";
    world = std::make_unique<AnalyticsWorld>(std::make_shared<tellovant::ios::TellovantLocalStorageComponent>());
  }
  bool stored() const { return folder != nullptr; }

  std::unique_ptr<TemporaryFolder> folder;  // outlives the world, whose queue writes a last time when it goes
  std::unique_ptr<AnalyticsWorld> world;
  fs::path sdkFile;  // where the SDK's user defaults live
  fs::path rawFile;  // where the raw side writes
  // What one SDK run of ten bursts sent, with the session id in clear, and, in the stored row, what
  // each of its writes left in the file; empty when they could not be restored.
  std::vector<std::string> bodies;
  std::vector<std::string> fileContents;
  // The records of each side's iterations.
  std::map<std::string, std::vector<Work>> done;
  // Per side, the calls the row's emulator received.
  tellovant::bench::ReceivedTally received;
};

Row& memoryRow() {
  static Row row;
  return row;
}
Row& storedRow() {
  static Row row(std::make_unique<TemporaryFolder>());
  return row;
}

// Takes the emulator's record of the iteration that just ended, and the syncs and renames counted in
// it, and clears them for the next one; `file`, when given, is the file the side wrote.
Work takeWork(AnalyticsWorld& w, const fs::path& file = {}) {
  Work work;
  work.syncs = syncCount.exchange(0);
  work.renames = renameCount.exchange(0);
  work.eventsStored = w.server.analytics().eventsOf(tellovant::emulator::EmulatorServer::kDefaultAppId, w.userId).size();
  for (const auto& request : w.server.requests().of("trackAnalyticsEvents")) {
    ++work.calls;
    work.bytesUploaded += request.body.size();
  }
  if (!file.empty()) work.file = contentOf(file);
  w.server.analytics().clear();
  w.server.requests().clear();
  return work;
}

// One burst: 100 events tracked, the queue written (then `written` called, when given), one batch sent.
void trackPersistAndSend(AnalyticsWorld& w, const std::function<void()>& written = {}) {
  for (int i = 0; i < kEventsPerBatch; ++i) {
    w.tracker->trackAnalyticsEvent(std::string("bench_event"),
                                   std::make_shared<Properties>(Properties{{"index", std::to_string(i)},
                                                                           {"screen", "home"},
                                                                           {"source", "user"}}));
  }
  w.queue->flush();
  if (written) written();
  tellovant::demo::await(InjectorClass::create<tellovant::sdk::internal::analytics::SendQueuedAnalyticsEventsUseCase>()
                             ->observe());
}

// One SDK iteration of the row: ten bursts, and in the stored row the queue written once more after the
// last batch left it (`written` called after each write).
void sdkRun(Row& row, const std::function<void()>& written = {}) {
  for (int b = 0; b < kBatches; ++b) trackPersistAndSend(*row.world, written);
  if (row.stored()) {
    row.world->queue->flush();
    if (written) written();
  }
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

// Fills the row's request bodies and file contents from one SDK run; leaves them empty when the bodies
// could not be restored.
void capture(Row& row) {
  auto& w = *row.world;
  InjectorClass::setDefaultInjector(w.injector);
  w.server.requests().clear();
  std::vector<std::string> contents;
  sdkRun(row, [&] {
    if (row.stored()) contents.push_back(contentOf(row.sdkFile));
  });
  const auto sessionId = w.session->getSessionId().value_or("");
  std::vector<std::string> bodies;
  for (const auto& request : w.server.requests().of("trackAnalyticsEvents")) {
    auto body = request.sessionId ? withSessionId(request.body, request.sessionId->text(), sessionId) : std::nullopt;
    if (!body) return;
    bodies.push_back(std::move(*body));
  }
  takeWork(w);
  row.bodies = std::move(bodies);
  row.fileContents = std::move(contents);
}

void sdkAnalytics(benchmark::State& state, Row& row) {
  auto& w = *row.world;
  InjectorClass::setDefaultInjector(w.injector);
  takeWork(w);
  const size_t before = w.server.requests().recorded();
  for (auto _ : state) {
    sdkRun(row);
    state.PauseTiming();
    row.done["sdk"].push_back(takeWork(w, row.sdkFile));
    state.ResumeTiming();
  }
  row.received.addRun("sdk", state.iterations(), static_cast<int64_t>(w.server.requests().recorded() - before));
  state.SetItemsProcessed(state.iterations() * kBatches * kEventsPerBatch);
}

void rawAnalytics(benchmark::State& state, Row& row) {
  auto& w = *row.world;
  if (row.bodies.empty()) capture(row);
  if (row.bodies.size() != kBatches || (row.stored() && row.fileContents.size() != kBatches + 1)) {
    state.SkipWithError("the SDK's ten batches could not be captured with their session id");
    return;
  }
  tellovant::bench::RawPoster poster(w.server.sdkUrl());
  takeWork(w);
  const size_t before = w.server.requests().recorded();
  for (auto _ : state) {
    bool failed = false;
    for (int b = 0; b < kBatches && !failed; ++b) {
      failed = (row.stored() && !writeSynced(row.rawFile, row.fileContents[b])) || !poster.post(row.bodies[b]) ||
               poster.status() != 200;
    }
    failed = failed || (row.stored() && !writeSynced(row.rawFile, row.fileContents.back()));
    if (failed) {
      state.SkipWithError("a raw POST or write failed");
      break;
    }
    state.PauseTiming();
    row.done["raw"].push_back(takeWork(w, row.rawFile));
    state.ResumeTiming();
  }
  // A run that ended on a failure counts no iterations (the failure fails the check).
  if (!state.error_occurred()) {
    row.received.addRun("raw", state.iterations(), static_cast<int64_t>(w.server.requests().recorded() - before));
  }
  state.SetItemsProcessed(state.iterations() * kBatches * kEventsPerBatch);
}

// Notes in `check` what differed unless the row's emulator received ten calls per iteration of each side,
// and every iteration of both sides of the row stored all the events with the same calls and bytes and
// made the same syncs and renames, and, in the stored row, where the counters must have seen the SDK's,
// left the file the SDK's last write left.
void checkRow(const Row& row, const char* name, tellovant::bench::WorkCheck& check) {
  tellovant::bench::WorkCheck received;
  row.received.check(received, kBatches, "received", "calls");
  if (!received.passed()) {
    check.fail(std::string(name) + ": " + received.why());
    return;
  }
  const auto sdk = row.done.find("sdk");
  const auto raw = row.done.find("raw");
  if (sdk == row.done.end() || raw == row.done.end() || sdk->second.empty() || raw->second.empty()) {
    check.fail(std::string(name) + ": a side recorded no iteration");
    return;
  }
  const Work expected = sdk->second.front();
  if (expected.eventsStored != kBatches * kEventsPerBatch || expected.calls != kBatches) {
    check.fail(std::string(name) + ": the SDK's iteration left " + textOf(expected));
    return;
  }
  if (row.stored() && (expected.syncs == 0 || expected.renames == 0)) {
    check.fail(std::string(name) + ": the counters saw no sync or no rename of the SDK's writes: " +
               textOf(expected));
    return;
  }
  if (row.stored() && (row.fileContents.empty() || expected.file != row.fileContents.back())) {
    check.fail(std::string(name) + ": the SDK's iteration left another file than its queue emptied");
    return;
  }
  for (const auto& [side, works] : row.done) {
    for (const Work& work : works) {
      if (!(work == expected)) {
        check.fail(std::string(name) + ": an iteration of the " + side + " side left " + textOf(work) +
                   " where the SDK's left " + textOf(expected));
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  memoryRow();  // start the emulators and authenticate before timing
  storedRow();
  benchmark::RegisterBenchmark("analytics1000/sdk", sdkAnalytics, std::ref(memoryRow()))
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("analytics1000/raw", rawAnalytics, std::ref(memoryRow()))
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("analytics1000-stored/sdk", sdkAnalytics, std::ref(storedRow()))
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("analytics1000-stored/raw", rawAnalytics, std::ref(storedRow()))
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::WorkCheck check;
  checkRow(memoryRow(), "in memory", check);
  checkRow(storedRow(), "stored", check);
  const int status = tellovant::bench::finish(
      check, {{"analytics ratio sdk/raw (queue in memory, raw stores nothing)", reporter.median("analytics1000/sdk"),
               reporter.median("analytics1000/raw")},
              {"analytics ratio sdk-stored/raw-stored (queue in the platform's user defaults, raw writes the same "
               "bytes synced)",
               reporter.median("analytics1000-stored/sdk"), reporter.median("analytics1000-stored/raw")}});
  curl_global_cleanup();
  return status;
}

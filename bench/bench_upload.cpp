// A 20 MB media upload through the platform's uploader (state store written, tus creation, PATCH parts
// sent from the caller's bytes, store removed, readiness check) against the same tus requests made
// directly with libcurl from memory on one kept-alive connection, both to the same in-process emulator.
// The readiness check answers "ready" at once and the poll's waits are skipped on both sides, so the
// ratio measures the transfer. After its runs the program checks that every upload of both sides left
// the emulator the source bytes and metadata and was checked for readiness once, and that the bytes the
// emulator stored from each side and the appends (PATCH requests) it took, both taken from it after
// each upload, add up to the side's iterations (as the benchmark counted them) times the file's size
// and times its parts of TusUpload::CHUNK_SIZE; unless all hold, it prints FAILED and exits 1.
// The last line is the ratio of the uploader's median time to the raw requests'.
//
// Each side also reports the largest growth of the heap during an upload (peak_heap_MiB: memory taken
// through operator new, from the start of the upload to its end). Both sides include the emulator's
// copy of the 20 MB it receives; the difference between the two is what the uploader holds beyond the
// caller's bytes, which stays under one part of TusUpload::CHUNK_SIZE.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_ratio.h"
#include "emulator/src/emulator_server.h"
#include "hostkit/tus_upload.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_media_uploader_component.h"
#include "sdk/internal/core/util/sleeper.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/started_emulator.h"

namespace {

// Heap use through operator new, and the largest value it reached since the last resetPeak.
std::atomic<int64_t> heapInUse{0};
std::atomic<int64_t> heapPeak{0};

void noteAllocated(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  const int64_t now = heapInUse += static_cast<int64_t>(malloc_usable_size(block));
  for (int64_t peak = heapPeak; now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
  }
}

}  // namespace

void* operator new(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  noteAllocated(block);
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  heapInUse -= static_cast<int64_t>(malloc_usable_size(block));
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, size_t) noexcept { operator delete(block); }
void operator delete[](void* block, size_t) noexcept { operator delete(block); }

namespace {

namespace core = tellovant::sdk::internal::core;
namespace mediaupload = tellovant::sdk::internal::mediaupload;
using tellovant::ios::TellovantMediaUploaderComponent;

constexpr size_t kUploadBytes = 20 * 1000 * 1000;
// The PATCH requests of one upload: its bytes in parts of the uploader's size.
constexpr int64_t kPartsPerUpload =
    (kUploadBytes + tellovant::hostkit::TusUpload::CHUNK_SIZE - 1) / tellovant::hostkit::TusUpload::CHUNK_SIZE;

// The poll's waits are not what is measured.
class NoWaitSleeper final : public core::util::Sleeper {
 public:
  void sleep(std::chrono::milliseconds) override {}
};

// How one upload ended: the id the emulator gave it, or why it failed.
struct Outcome {
  std::string id;  // empty when it failed
  std::string failure;
};

// The id in an upload URL ".../files/<id>" or a media URL ".../media/<id>.jpg".
std::string uploadIdOf(const std::string& url) {
  const auto start = url.rfind('/') + 1;
  return url.substr(start, url.find('.', start) - start);
}

// Answers the one upload under way.
class PromisedCallback final : public tellovant::sdk::Callback<std::shared_ptr<mediaupload::MediaUrlCollection>> {
 public:
  void onSuccess(std::shared_ptr<mediaupload::MediaUrlCollection> urls) override {
    const auto imageUrl = urls ? urls->getImageUrl() : std::nullopt;
    outcome.set_value(imageUrl ? Outcome{uploadIdOf(*imageUrl), ""} : Outcome{"", "no image URL"});
  }
  void onFailure(tellovant::sdk::TellovantExceptionPtr error) override {
    outcome.set_value(Outcome{"", error ? error->what() : "no error"});
  }
  std::promise<Outcome> outcome;
};

struct World {
  World() {
    server.start();
    server.uploads().setNotReadyAnswers(0);
    core::util::Sleeper::setDefault(std::make_shared<NoWaitSleeper>());
    session->setAppId(core::AppId(std::string(tellovant::emulator::EmulatorServer::kDefaultAppId)));
    session->setMediaUploadSettings(std::make_shared<core::MediaUploadSettings>(server.baseUrl() + "/files/", std::nullopt));
    // The emulator takes uploads only from a user who signed in, as both sides upload for.
    users->setPrivateUser(
        tellovant::sdk::usermanagement::PrivateUser::Builder(tellovant::test_support::signInNewUser(server.state()))
            .build());
    std::vector<uint8_t> bytes(kUploadBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    content = mediaupload::MediaContent::withImageData(bytes);
    metadataHeader = tellovant::hostkit::TusUpload::encodeMetadata(
        TellovantMediaUploaderComponent::metadataFor(mediaupload::Purpose::ACTIVITY_FEED, dependencies()));
    std::filesystem::create_directories(storeFolder);
  }
  ~World() { std::filesystem::remove_all(storeFolder); }

  TellovantMediaUploaderComponent::Dependencies dependencies() { return {session, users, properties}; }

  tellovant::emulator::EmulatorServer server;
  std::shared_ptr<core::repository::CoreSessionRepo> session = std::make_shared<core::repository::CoreSessionRepo>();
  std::shared_ptr<tellovant::sdk::usermanagement::UserManagementUserRepo> users =
      std::make_shared<tellovant::sdk::usermanagement::UserManagementUserRepo>();
  std::shared_ptr<tellovant::test_support::FakeSuperProperties> properties =
      std::make_shared<tellovant::test_support::FakeSuperProperties>();
  std::filesystem::path storeFolder =
      std::filesystem::temp_directory_path() / ("tellovant-bench-upload-" + std::to_string(::getpid()));
  std::shared_ptr<mediaupload::MediaContent> content;
  std::string metadataHeader;
  // Per side: the iterations and the bytes the emulator stored in them, the iterations and the appends
  // (PATCH requests) it took in them, and a description of each upload that did not leave the emulator
  // what was sent.
  tellovant::bench::ReceivedTally stored;
  tellovant::bench::ReceivedTally appends;
  std::map<std::string, std::vector<std::string>> faults;
};

World& world() {
  static World instance;
  return instance;
}

// What is wrong with the emulator's uploads after one upload of the source that gave the upload id
// `id`, `stored` as the emulator holds it; none when it holds just that upload, with the source's bytes
// and metadata, checked for readiness once.
std::optional<std::string> faultOfUpload(World& w, const std::string& id,
                                         const std::optional<tellovant::emulator::UploadStore::UploadInfo>& stored) {
  if (!stored) return "the emulator has no upload " + id;
  if (w.server.uploads().size() != 1) return std::to_string(w.server.uploads().size()) + " uploads instead of 1";
  const auto source = w.content->contentView();
  if (stored->length != source.size() || stored->offset != source.size() || stored->bytes.size() != source.size() ||
      std::memcmp(stored->bytes.data(), source.data(), source.size()) != 0) {
    return "the stored bytes differ from the source (" + std::to_string(stored->bytes.size()) + " bytes stored)";
  }
  if (stored->metadata != tellovant::emulator::UploadStore::parseMetadata(w.metadataHeader)) {
    return "the stored metadata differ from the uploader's";
  }
  if (stored->readinessChecks != 1) return std::to_string(stored->readinessChecks) + " readiness checks instead of 1";
  return std::nullopt;
}

// Runs `upload` once per iteration, with the emulator's uploads cleared and the heap peak reset before
// each, checks what each left in the emulator, and reports the largest heap growth seen.
template <class Upload>
void measure(benchmark::State& state, const std::string& side, Upload upload) {
  auto& w = world();
  double largestGrowth = 0;
  int64_t bytesStored = 0;
  int64_t appendsTaken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.server.uploads().clear();
    const int64_t start = heapInUse;
    heapPeak = start;
    state.ResumeTiming();
    const Outcome outcome = upload(w);
    state.PauseTiming();
    largestGrowth = std::max(largestGrowth, static_cast<double>(heapPeak - start));
    const auto stored = outcome.id.empty() ? std::nullopt : w.server.uploads().find(outcome.id);
    if (stored) {
      bytesStored += static_cast<int64_t>(stored->bytes.size());
      appendsTaken += stored->appends;
    }
    const auto fault =
        outcome.id.empty() ? "the upload failed: " + outcome.failure : faultOfUpload(w, outcome.id, stored);
    if (fault) w.faults[side].push_back(*fault);
    state.ResumeTiming();
    if (fault) {
      state.SkipWithError(fault->c_str());
      break;
    }
  }
  // A run that ended on a fault counts no iterations (the fault fails the check).
  if (!state.error_occurred()) {
    w.stored.addRun(side, state.iterations(), bytesStored);
    w.appends.addRun(side, state.iterations(), appendsTaken);
  }
  state.counters["peak_heap_MiB"] = largestGrowth / (1024 * 1024);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
}

void sdkUpload(benchmark::State& state) {
  TellovantMediaUploaderComponent uploader([] { return world().dependencies(); }, world().storeFolder);
  measure(state, "sdk", [&](World& w) {
    auto callback = std::make_shared<PromisedCallback>();
    auto outcome = callback->outcome.get_future();
    uploader.execute(w.content, mediaupload::Purpose::ACTIVITY_FEED, callback);
    return outcome.get();
  });
}

size_t dropBytes(char*, size_t size, size_t count, void*) { return size * count; }

size_t keepLocation(char* data, size_t size, size_t count, void* location) {
  const std::string line(data, size * count);
  if (line.size() > 10 && strncasecmp(line.c_str(), "location: ", 10) == 0) {
    *static_cast<std::string*>(location) = line.substr(10, line.find_last_not_of("\r\n") - 9);
  }
  return size * count;
}

// The uploader's requests, one after the other on one kept-alive connection, sending from memory.
Outcome rawRequests(CURL* curl, World& w) {
  const auto bytes = w.content->contentView();
  // The answer's status, or libcurl's description of why there was none.
  const auto perform = [&](const std::string& url, const char* method, curl_slist* headers, const uint8_t* body,
                           size_t size) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    if (std::string_view(method) != "GET") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body == nullptr ? "" : reinterpret_cast<const char*>(body));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    }
    long status = 0;
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    return result == CURLE_OK ? std::to_string(status) : curl_easy_strerror(result);
  };
  const auto tusHeaders = [](std::initializer_list<std::string> lines) {
    curl_slist* headers = curl_slist_append(nullptr, "Tus-Resumable: 1.0.0");
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& line : lines) headers = curl_slist_append(headers, line.c_str());
    return headers;
  };

  std::string location;
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &location);
  const auto created = perform(w.server.baseUrl() + "/files/", "POST",
                               tusHeaders({"Upload-Length: " + std::to_string(bytes.size()),
                                           "Upload-Metadata: " + w.metadataHeader}),
                               nullptr, 0);
  if (created != "201" || location.empty()) return {"", "the creation answered " + created};
  const std::string url = w.server.baseUrl() + location;
  for (size_t offset = 0; offset < bytes.size(); offset += tellovant::hostkit::TusUpload::CHUNK_SIZE) {
    const size_t part = std::min<size_t>(tellovant::hostkit::TusUpload::CHUNK_SIZE, bytes.size() - offset);
    const auto patched = perform(url, "PATCH",
                                 tusHeaders({"Upload-Offset: " + std::to_string(offset),
                                             "Content-Type: application/offset+octet-stream"}),
                                 bytes.data() + offset, part);
    if (patched != "204") return {"", "the part at " + std::to_string(offset) + " answered " + patched};
  }
  const auto checked = perform(url, "GET", nullptr, nullptr, 0);
  if (checked != "200") return {"", "the readiness check answered " + checked};
  return {uploadIdOf(location), ""};
}

void rawUpload(benchmark::State& state) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, dropBytes);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepLocation);
  measure(state, "raw", [&](World& w) { return rawRequests(curl, w); });
  curl_easy_cleanup(curl);
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and make the content before timing
  benchmark::RegisterBenchmark("upload20MB/sdk", sdkUpload)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("upload20MB/raw", rawUpload)->UseRealTime()->Unit(benchmark::kMillisecond);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  auto& w = world();
  tellovant::bench::WorkCheck check;
  w.stored.check(check, kUploadBytes, "stored", "bytes");
  w.appends.check(check, kPartsPerUpload, "took", "PATCH requests");
  for (const std::string side : {"sdk", "raw"}) {
    const auto& faults = w.faults[side];
    for (const auto& fault : faults) {
      std::fprintf(stderr, "upload check FAILED (%s): %s\n", side.c_str(), fault.c_str());
    }
    if (!faults.empty()) {
      check.fail(std::to_string(faults.size()) + (faults.size() == 1 ? " upload" : " uploads") + " of the " + side +
                 " side went wrong, the first: " + faults.front());
    } else if (w.stored.iterations(side) == 0) {
      check.fail("the " + side + " side made no upload");
    }
  }
  if (check.passed()) {
    std::printf("upload check: every upload of both sides (sdk %lld, raw %lld) left the source bytes and metadata; "
                "bytes stored: sdk %lld, raw %lld; PATCH requests: sdk %lld, raw %lld\n",
                static_cast<long long>(w.stored.iterations("sdk")), static_cast<long long>(w.stored.iterations("raw")),
                static_cast<long long>(w.stored.amount("sdk")), static_cast<long long>(w.stored.amount("raw")),
                static_cast<long long>(w.appends.amount("sdk")), static_cast<long long>(w.appends.amount("raw")));
  }
  const int status = tellovant::bench::finish("upload ratio sdk/raw", reporter.median("upload20MB/sdk"),
                                             reporter.median("upload20MB/raw"), check);
  core::util::Sleeper::setDefault(nullptr);
  w.server.stop();
  curl_global_cleanup();
  return status;
}

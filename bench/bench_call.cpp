// One server call through the SDK's pipeline (operation, call description, fresh client from the
// factory, HTTP transport over pooled keep-alive connections, reply decoding, mapping, retry policy)
// against a raw keep-alive libcurl POST of the very same request bytes to the same in-process emulator.
// The call is updateSession on an authenticated session. Both sides run interleaved in one program.
// The last line is the ratio of the SDK's median latency to the raw POST's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "sdk/internal/core/network/thrift_olvex_client_factory.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_super_properties.h"

namespace {

namespace core = tellovant::sdk::internal::core;
using core::communication::CoreSessionRepoHolder;
using core::communication::ThriftyCommunicationLayer;

class Online final : public core::network::InternetConnectivity {
 public:
  bool isInternetAvailable() override { return true; }
};

// Runs a call on this thread; raises its error.
template <class T>
T await(const tellovant::sdk::internal::functional::reactive::Observable<T>& call) {
  std::optional<T> value;
  std::exception_ptr error;
  call.subscribe([&](T item) { value = std::move(item); }, [&](std::exception_ptr failure) { error = failure; });
  if (error) std::rethrow_exception(error);
  if (!value) throw std::runtime_error("the call gave no value");
  return std::move(*value);
}

// The emulator, an authenticated layer, and the request bytes the layer sends for the call.
struct World {
  World() {
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    auto storage = std::make_shared<tellovant::test_support::FakeLocalStorage>();
    storage->putInteger("olvex_configuration", 2);
    auto endpoints = std::array<core::network::OlvexConfiguration, 3>{core::network::OlvexConfiguration(host, true),
                                                                       core::network::OlvexConfiguration(host, true),
                                                                       core::network::OlvexConfiguration(host, false)};
    userAgent = core::network::UserAgentStringProvider::compose(properties);
    auto factory = std::make_shared<core::network::ThriftOlvexClientFactory>(
        std::make_shared<Online>(), std::make_shared<core::network::OlvexConfigurationProvider>(storage, endpoints),
        std::make_shared<std::string>(userAgent));
    holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([repo = session] { return repo; }));
    // The retry policies get their collaborators from the default injector, as in an app.
    resolver->injectComponentInstance<CoreSessionRepoHolder>(holder);
    core::component::InjectorClass::setDefaultInjector(std::make_shared<core::component::Injector>(resolver));
    layer = std::make_shared<ThriftyCommunicationLayer>(factory, holder);

    auto request = std::make_shared<tellovant::sdk::usermanagement::AuthRequest>();
    request->setAppId(std::string(tellovant::emulator::EmulatorServer::kDefaultAppId));
    request->setSuperProperties(properties);
    session->setSessionId(await(layer->authenticateSdk(request))->getSessionId());

    await(layer->updateSession(properties));
    requestBytes = server.requests().of("updateSession").back().body;
    url = "http://" + host;
    server.requests().clear();
  }

  tellovant::emulator::EmulatorServer server{[] {
    tellovant::emulator::EmulatorServer::Options options;
    options.requestLogCapacity = 16;
    return options;
  }()};
  std::shared_ptr<tellovant::test_support::FakeSuperProperties> properties =
      std::make_shared<tellovant::test_support::FakeSuperProperties>();
  std::shared_ptr<core::repository::CoreSessionRepo> session = std::make_shared<core::repository::CoreSessionRepo>();
  std::shared_ptr<CoreSessionRepoHolder> holder = std::make_shared<CoreSessionRepoHolder>();
  std::shared_ptr<core::component::ComponentResolver> resolver = std::make_shared<core::component::ComponentResolver>();
  std::shared_ptr<ThriftyCommunicationLayer> layer;
  std::string userAgent;
  std::string requestBytes;
  std::string url;
};

World& world() {
  static World instance;
  return instance;
}

void sdkCall(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    benchmark::DoNotOptimize(await(w.layer->updateSession(w.properties)));
  }
}

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void rawCall(benchmark::State& state) {
  auto& w = world();
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/x-thrift");
  headers = curl_slist_append(headers, "Accept: application/x-thrift");
  headers = curl_slist_append(headers, ("User-Agent: " + w.userAgent).c_str());
  headers = curl_slist_append(headers, "Expect:");
  std::string reply;
  curl_easy_setopt(curl, CURLOPT_URL, w.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, w.requestBytes.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(w.requestBytes.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  for (auto _ : state) {
    reply.clear();
    if (curl_easy_perform(curl) != CURLE_OK) {
      state.SkipWithError("raw POST failed");
      break;
    }
    benchmark::DoNotOptimize(reply.data());
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

// Console output plus the median real time of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
      } else if (!run.error_occurred) {
        single_[name].push_back(run.GetAdjustedRealTime());
      }
    }
  }

  double median(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = single_.find(name);
    if (it == single_.end() || it->second.empty()) return 0;
    auto times = it->second;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> single_;
};

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and authenticate before timing
  benchmark::RegisterBenchmark("updateSession/sdk", sdkCall)->UseRealTime();
  benchmark::RegisterBenchmark("updateSession/raw", rawCall)->UseRealTime();

  // Repetitions of the two sides run interleaved in random order, so a change of machine load weighs on
  // both alike; a flag on the command line still decides.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  const bool chosen = std::any_of(args.begin(), args.end(), [](const char* arg) {
    return std::string_view(arg).starts_with("--benchmark_enable_random_interleaving");
  });
  if (!chosen) args.insert(args.begin() + 1, interleave.data());
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  MedianReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double sdk = reporter.median("updateSession/sdk");
  const double raw = reporter.median("updateSession/raw");
  if (sdk <= 0 || raw <= 0) {
    std::printf("call ratio sdk/raw: n/a (a side did not run)\n");
  } else {
    std::printf("call ratio sdk/raw: %.3f\n", sdk / raw);
  }
  core::component::InjectorClass::setDefaultInjector(nullptr);
  world().server.stop();
  curl_global_cleanup();
  return 0;
}

// Initialisation end to end against the sum of its server round trips made raw. The SDK side starts the
// library as an app's later launches do (stored credentials, a new process state): the facade's init,
// the initialiser's network check, the initialisation chain with its repository transaction, the
// authentication, the invite channel list and the app-open request over HTTP, the commit, and the success delivered on the
// main thread. The raw side posts the same requests, byte for byte, with libcurl on a kept-alive
// connection, one after the other. Both run interleaved against one in-process emulator; afterwards the
// program checks that both sides got the same answers (every sign-in the same user, the same channel
// list and app-open answer). The last line is the ratio of the SDK's median time to the raw one's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "OlvexService.h"
#include "bench/bench_ratio.h"
#include "bench/raw_post.h"
#include "emulator/src/emulator_server.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/util/platform.h"
#include "sdk/pushnotifications/push_registrator.h"
#include "sdk/tellovant_shared.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_meta_data_reader.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/fixed_fingerprint.h"
#include "tests/support/local_emulator_client.h"
#include "tests/support/tracking_schedulers_factory.h"

namespace {

namespace core = tellovant::sdk::internal::core;
using core::repository::RepositoryScope;
using tellovant::emulator::EmulatorServer;
using tellovant::emulator::MaskedSecret;

// The platform services the start-up touches after its success, doing nothing.
class Quiet final : public core::LinkHandler,
                    public core::PurchaseDataCollector,
                    public tellovant::sdk::pushnotifications::PushRegistrator {
 public:
  void openUrl(std::string_view) override {}
  void startPurchaseInterceptor() override {}
  void readPurchaseHistory() override {}
  void registerForPushNotifications(bool) override {}
};

// One call as the layer encodes it: a non-strict header with sequence id 1, then the arguments.
template <class Args>
std::string encode(const std::string& function, const Args& args) {
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer, 0, 0, false,
                                                                                               false);
  protocol.writeMessageBegin(function, apache::thrift::protocol::T_CALL, 1);
  args.write(&protocol);
  protocol.writeMessageEnd();
  return buffer->getBufferAsString();
}

// The emulator, the library wired as an app wires it (shared table, platform services of this machine,
// main queue on this thread), a first launch that created the user, and the raw request bytes.
struct World {
  World() {
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    mainQueue.bindToCurrentThread();
    auto quiet = std::make_shared<Quiet>();
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SuperProperties>(properties);
    resolver->injectComponentInstance<core::MetaDataReader>(std::make_shared<tellovant::test_support::FakeMetaDataReader>());
    resolver->injectComponentInstance<core::network::InternetConnectivity>(std::make_shared<tellovant::demo::AlwaysOnline>());
    resolver->injectComponentInstance<tellovant::sdk::internal::functional::reactive::Scheduler>(
        std::make_shared<tellovant::ios::TellovantRXSchedulerComponent>(mainQueue));
    resolver->injectComponentInstance<tellovant::sdk::internal::functional::reactive::SchedulersFactory>(schedulers);
    resolver->injectComponentInstance<core::UiThreadHandler>(
        std::make_shared<tellovant::ios::TellovantUiThreadHandler>(mainQueue));
    resolver->injectComponentInstance<core::LinkHandler>(quiet);
    resolver->injectComponentInstance<core::PurchaseDataCollector>(quiet);
    resolver->injectComponentInstance<tellovant::sdk::pushnotifications::PushRegistrator>(quiet);
    resolver->injectComponentInstance(std::make_shared<core::util::Platform>(core::util::Platform::IOS));
    resolver->injectComponentInstance<core::Fingerprint>(std::make_shared<tellovant::test_support::FixedFingerprint>());
    resolver->injectComponentInstance<core::network::OlvexClientFactory>(
        tellovant::demo::localClientFactory(host, storage, properties));
    core::component::SharedComponentHelper::registerSharedComponentProviders(*resolver);
    core::component::InjectorClass::setDefaultInjector(std::make_shared<core::component::Injector>(resolver));
    facade = resolver->getComponent<tellovant::sdk::TellovantShared>();

    initialize();  // the first launch creates the user
    server.requests().clear();
    initialize();  // a later launch signs in with the stored credentials
    url = "http://" + host;
    userAgent = core::network::UserAgentStringProvider::compose(properties);
    requests = rawRequests();
    userId = currentUserId();
    tellovant::bench::RawPoster poster(url, userAgent);
    for (const auto& request : requests) {
      if (!poster.post(request)) throw std::runtime_error("a raw request failed");
      rawReplies.push_back(poster.reply());
    }
    if (signedInUserOf(rawReplies.at(0)) != userId) throw std::runtime_error("the raw sign-in signs in another user");
    server.requests().clear();
  }

  // The id of the user the library has signed in, or empty.
  std::string currentUserId() {
    auto user = resolver->getRepository<tellovant::sdk::usermanagement::UserManagementUserRepo>()->getPrivateUser();
    return user ? user->getId().value_or("") : "";
  }

  // The id of the user an authenticateSdk reply signs in, or empty when it signs in none.
  static std::string signedInUserOf(const std::string& reply) {
    olvex::THSdkAuthResponse response;
    olvex::OlvexService_authenticateSdk_presult result;
    result.success = &response;
    return tellovant::bench::readAnswer(reply, result) ? response.user.id : "";
  }

  // One start of the library as a new process makes it: back to uninitialised, storage kept.
  void initialize() {
    auto appRepo = resolver->getRepository<core::repository::CoreAppRepo>();
    appRepo->initializationFailed(RepositoryScope::SESSION);
    appRepo->initializationFailed(RepositoryScope::USER);
    bool ready = false;
    facade->whenInitialized([&] { ready = true; });
    facade->init(std::string(EmulatorServer::kDefaultAppId));
    if (!mainQueue.runUntil([&] { return ready; }, std::chrono::seconds(10))) {
      throw std::runtime_error("the initialisation did not succeed");
    }
  }

  // The requests of the last start, as the layer sent them: the logged bodies with their secrets put back,
  // checked to read back as the logged ones once masked again.
  std::vector<std::string> rawRequests() {
    const auto password = storage->getString(core::LocalStorageKey::PASSWORD).value_or("");
    const auto sessionId = resolver->getRepository<core::repository::CoreSessionRepo>()->getSessionId().value_or("");
    const auto signIn = server.requests().of("authenticateSdk").at(0);
    auto auth = tellovant::integration::argumentsOf<olvex::OlvexService_authenticateSdk_args>(signIn);
    if (encode("authenticateSdk", auth) != signIn.body) throw std::runtime_error("the sign-in would differ");
    auth.request.__set_password(password);

    olvex::OlvexService_getInviteProviders_args channels;
    channels.sessionId = MaskedSecret::of(sessionId).text();
    if (encode("getInviteProviders", channels) != server.requests().of("getInviteProviders").at(0).body) {
      throw std::runtime_error("the channel request would differ");
    }
    channels.sessionId = sessionId;

    const auto open = server.requests().of("processAppOpen").at(0);
    auto appOpen = tellovant::integration::argumentsOf<olvex::OlvexService_processAppOpen_args>(open);
    if (encode("processAppOpen", appOpen) != open.body) throw std::runtime_error("the app-open request would differ");
    appOpen.sessionId = sessionId;
    return {encode("authenticateSdk", auth), encode("getInviteProviders", channels), encode("processAppOpen", appOpen)};
  }

  // Lets the steps a start runs after its success end, so that the library can go.
  void awaitRunsEnded() {
    if (!mainQueue.runUntil([&] { return schedulers->allRunsEnded(); }, std::chrono::seconds(10))) {
      throw std::runtime_error("a start did not end");
    }
  }

  EmulatorServer server{[] {
    EmulatorServer::Options options;
    options.requestLogCapacity = 16;
    return options;
  }()};
  tellovant::hostkit::MainQueue mainQueue;
  std::shared_ptr<tellovant::test_support::FakeLocalStorage> storage =
      std::make_shared<tellovant::test_support::FakeLocalStorage>();
  std::shared_ptr<tellovant::test_support::FakeSuperProperties> properties =
      std::make_shared<tellovant::test_support::FakeSuperProperties>();
  std::shared_ptr<tellovant::test_support::TrackingSchedulersFactory> schedulers =
      std::make_shared<tellovant::test_support::TrackingSchedulersFactory>(mainQueue);
  std::shared_ptr<core::component::ComponentResolver> resolver = std::make_shared<core::component::ComponentResolver>();
  std::shared_ptr<tellovant::sdk::TellovantShared> facade;
  std::string url;
  std::string userAgent;
  std::vector<std::string> requests;
  std::string userId;                   // the user every start signs in
  std::vector<std::string> rawReplies;  // what the raw requests after the sign-in must get, byte for byte
  tellovant::bench::WorkCheck check;
};

World& world() {
  static World instance;
  return instance;
}

void sdkInit(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    try {
      w.initialize();
    } catch (const std::exception& error) {
      w.check.fail(std::string("an SDK start failed: ") + error.what());
      state.SkipWithError("an SDK start failed");
      return;
    }
  }
  if (w.currentUserId() != w.userId) w.check.fail("the SDK signed in another user");
}

void rawInit(benchmark::State& state) {
  auto& w = world();
  tellovant::bench::RawPoster poster(w.url, w.userAgent);
  int wrong = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < w.requests.size(); ++i) {
      if (!poster.post(w.requests[i])) {
        state.SkipWithError("raw POST failed");
        w.check.fail("a raw POST failed");
        return;
      }
      // A sign-in answers with a new session, so it is checked for the user only (decoded in the set-up).
      const bool same = i == 0 ? poster.reply().find(w.userId) != std::string::npos : poster.reply() == w.rawReplies[i];
      if (!same) ++wrong;
    }
  }
  if (wrong > 0) w.check.fail(std::to_string(wrong) + " raw replies differ from the SDK's");
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and make the user before timing
  benchmark::RegisterBenchmark("init/sdk", sdkInit)->UseRealTime();
  benchmark::RegisterBenchmark("init/raw", rawInit)->UseRealTime();

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  world().awaitRunsEnded();
  const int status =
      tellovant::bench::finish("init ratio sdk/raw", reporter.median("init/sdk"), reporter.median("init/raw"), world().check);
  core::component::InjectorClass::setDefaultInjector(nullptr);
  world().server.stop();
  curl_global_cleanup();
  return status;
}

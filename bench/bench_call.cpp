// One server call through the SDK's pipeline (operation, call description, fresh client from the
// factory, HTTP transport over pooled keep-alive connections, reply decoding, mapping, retry policy)
// against a raw keep-alive libcurl POST of the very same request bytes to the same in-process emulator.
// The call is getFriendsCount on an authenticated session, with the library's components registered as
// a start registers them. Both sides run interleaved in one program; afterwards the program checks that
// every call on both sides got the same answer, and that the emulator received one call per iteration
// of each side: the requests its log counted during each side's runs, read outside the timed loop, must
// be the side's iterations, and the ones a run left in the log must be the call.
// The last line is the ratio of the SDK's median latency to the raw POST's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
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
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/local_emulator_client.h"

namespace {

namespace core = tellovant::sdk::internal::core;
using core::communication::CoreSessionRepoHolder;
using core::communication::ThriftyCommunicationLayer;
using tellovant::demo::await;

// getFriendsCount as the layer sends it: a non-strict header with sequence id 1, then the session id.
std::string callBytes(const std::string& sessionId) {
  olvex::OlvexService_getFriendsCount_pargs args;
  args.sessionId = &sessionId;
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer, 0, 0, false,
                                                                                               false);
  protocol.writeMessageBegin("getFriendsCount", apache::thrift::protocol::T_CALL, 1);
  args.write(&protocol);
  protocol.writeMessageEnd();
  return buffer->getBufferAsString();
}

// The emulator, an authenticated layer, and the request bytes the layer sends for the call.
struct World {
  World() {
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    auto factory = tellovant::demo::localClientFactory(
        host, std::make_shared<tellovant::test_support::FakeLocalStorage>(), properties);
    userAgent = core::network::UserAgentStringProvider::compose(properties);
    holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([repo = session] { return repo; }));
    // The library's components as a start registers them (the retry policies get their collaborators,
    // the re-authentication steps included, from the default injector), with the emulator's factory.
    resolver->injectComponentInstance<CoreSessionRepoHolder>(holder);
    resolver->injectComponentInstance<core::network::OlvexClientFactory>(factory);
    core::component::SharedComponentHelper::registerSharedComponentProviders(*resolver);
    core::component::InjectorClass::setDefaultInjector(std::make_shared<core::component::Injector>(resolver));
    layer = std::static_pointer_cast<ThriftyCommunicationLayer>(
        resolver->getComponent<core::communication::CommunicationLayer>());

    auto request = std::make_shared<tellovant::sdk::usermanagement::AuthRequest>();
    request->setAppId(std::string(tellovant::emulator::EmulatorServer::kDefaultAppId));
    request->setSuperProperties(properties);
    session->setSessionId(await(layer->authenticateSdk(request))->getSessionId());

    friendsCount = await(layer->getFriendsCount());
    const std::string sessionId = session->getSessionId().value_or("");
    requestBytes = callBytes(sessionId);
    // The log keeps the request with its session id masked.
    loggedBody = callBytes(tellovant::emulator::MaskedSecret::of(sessionId).text());
    if (server.requests().of("getFriendsCount").back().body != loggedBody) {
      throw std::runtime_error("the raw request would differ from the layer's");
    }
    url = "http://" + host;
    tellovant::bench::RawPoster poster(url, userAgent);
    if (!poster.post(requestBytes) || replyCount(poster.reply()) != friendsCount) {
      throw std::runtime_error("the raw request is not answered as the layer's");
    }
    rawReply = poster.reply();
    server.requests().clear();
  }

  // Adds to the tally a run of `side` with `iterations` iterations, begun when the emulator had received
  // `before` requests and its log was cleared; notes in `check` a request left in the log other than the
  // call.
  void countRun(const std::string& side, int64_t iterations, size_t before) {
    received.addRun(side, iterations, static_cast<int64_t>(server.requests().recorded() - before));
    for (const auto& request : server.requests().all()) {
      if (request.function != "getFriendsCount" || request.body != loggedBody) {
        check.fail("the emulator received from the " + side + " side a request other than the call: " +
                   (request.function.empty()                ? std::string("an unreadable one")
                    : request.function == "getFriendsCount" ? "getFriendsCount with another body"
                                                            : request.function));
        return;
      }
    }
  }

  // The count a getFriendsCount reply carries, or -1 when it carries none.
  static int32_t replyCount(const std::string& reply) {
    int32_t count = -1;
    olvex::OlvexService_getFriendsCount_presult result;
    result.success = &count;
    return tellovant::bench::readAnswer(reply, result) ? count : -1;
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
  std::string loggedBody;  // the request as the emulator logs it, the session id masked
  std::string url;
  int32_t friendsCount = 0;  // what every call must answer
  std::string rawReply;      // the reply every raw POST must get, byte for byte
  tellovant::bench::ReceivedTally received;  // per side, the calls the emulator received
  tellovant::bench::WorkCheck check;
};

World& world() {
  static World instance;
  return instance;
}

void sdkCall(benchmark::State& state) {
  auto& w = world();
  int32_t wrong = 0;
  w.server.requests().clear();
  const size_t before = w.server.requests().recorded();
  for (auto _ : state) {
    const int32_t count = await(w.layer->getFriendsCount());
    if (count != w.friendsCount) ++wrong;
  }
  w.countRun("SDK", state.iterations(), before);
  if (wrong > 0) w.check.fail(std::to_string(wrong) + " SDK calls answered other than " + std::to_string(w.friendsCount));
}

void rawCall(benchmark::State& state) {
  auto& w = world();
  tellovant::bench::RawPoster poster(w.url, w.userAgent);
  int32_t wrong = 0;
  w.server.requests().clear();
  const size_t before = w.server.requests().recorded();
  for (auto _ : state) {
    if (!poster.post(w.requestBytes)) {
      state.SkipWithError("raw POST failed");
      w.check.fail("a raw POST failed");
      break;
    }
    if (poster.reply() != w.rawReply) ++wrong;
  }
  if (!state.error_occurred()) w.countRun("raw", state.iterations(), before);  // else the failure is noted
  if (wrong > 0) w.check.fail(std::to_string(wrong) + " raw POSTs got another reply");
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and authenticate before timing
  benchmark::RegisterBenchmark("getFriendsCount/sdk", sdkCall)->UseRealTime();
  benchmark::RegisterBenchmark("getFriendsCount/raw", rawCall)->UseRealTime();

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  world().received.check(world().check, 1, "received", "calls");
  const int status = tellovant::bench::finish("call ratio sdk/raw", reporter.median("getFriendsCount/sdk"),
                                             reporter.median("getFriendsCount/raw"), world().check);
  core::component::InjectorClass::setDefaultInjector(nullptr);
  world().server.stop();
  curl_global_cleanup();
  return status;
}

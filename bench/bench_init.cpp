// Initialisation end to end against the sum of its server round trips made raw, twice. The SDK side
// starts the library as an app's later launches do (stored credentials, a new process state): the
// facade's init, the initialiser's network check, the initialisation chain with its repository
// transaction, the authentication, the invite channel list and the app-open request over HTTP, the
// commit, and the success delivered on the main thread; the library runs with the schedulers factory
// production uses. Its path hands the start over four times: to the reachability poller's thread, which
// executes the use case, to the use case's own executor (its subscription), to the new scheduler of the
// Google Play referrer step, which makes the app-open request, and, with the success, to the main
// thread. Two raw sides post the same requests, byte for byte, with libcurl on a kept-alive
// connection: "raw" makes them one after the other on the benchmark's thread; "raw-hand-offs" makes
// the same hand-offs with plain threads and task queues, the main thread waiting on its own queue for
// the success. All run interleaved against one in-process emulator. Every start is checked: the SDK's
// made exactly the three calls, the emulator took each and the library holds the session the sign-in
// gave, for the same user; each raw start made, in the emulator's request log, the same three calls
// with the bodies the SDK's requests had (their secrets masked), and each raw reply is the one the
// SDK's requests got (the sign-in's, for the same user). Each side's runs are also counted: the
// requests the emulator's log recorded during a run, read before and after its timed loop, must be
// three per iteration. Unless all hold, the program prints FAILED and exits 1. The last two lines are
// the SDK's median time over each raw side's, the hand-offs' last.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "OlvexService.h"
#include "bench/bench_ratio.h"
#include "bench/raw_post.h"
#include "bench/started_sdk_world.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"
#include "sdk/invites/invites_session_repo.h"
#include "tests/integration/recorded_arguments.h"

namespace {

namespace core = tellovant::sdk::internal::core;
using tellovant::bench::StartedSdkWorld;
using tellovant::emulator::EmulatorServer;
using tellovant::emulator::MaskedSecret;

const char* const kCalls[] = {"authenticateSdk", "getInviteProviders", "processAppOpen"};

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

// A plain task queue: any thread posts, the thread that runs it takes the tasks in order.
class TaskQueue {
 public:
  void post(std::function<void()> task) {
    {
      std::lock_guard guard(lock_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }
  // Waits for the next task and runs it; false when the task was an empty one.
  bool runNext() {
    std::function<void()> task;
    {
      std::unique_lock guard(lock_);
      ready_.wait(guard, [&] { return !tasks_.empty(); });
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    if (!task) return false;
    task();
    return true;
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// A plain thread running the tasks of its queue until it is destroyed.
class Worker {
 public:
  Worker() : thread_([this] {
      while (queue_.runNext()) {
      }
    }) {}
  ~Worker() {
    queue_.post(nullptr);
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  void post(std::function<void()> task) { queue_.post(std::move(task)); }

 private:
  TaskQueue queue_;
  std::thread thread_;
};

// The started library, the raw request bytes and the replies they must get.
struct World {
  World() : sdk(StartedSdkWorld::make([] {
              EmulatorServer::Options options;
              options.requestLogCapacity = 16;
              return options;
            }())) {
    sdk.server.requests().clear();
    sdk.start();  // a later launch signs in with the stored credentials
    url = "http://" + sdk.host;
    userAgent = core::network::UserAgentStringProvider::compose(sdk.properties);
    requests = rawRequests();
    userId = sdk.currentUserId();
    tellovant::bench::RawPoster poster(url, userAgent);
    for (const auto& request : requests) {
      if (!poster.post(request)) throw std::runtime_error("a raw request failed");
      rawReplies.push_back(poster.reply());
    }
    if (signedInUserOf(rawReplies.at(0)) != userId) throw std::runtime_error("the raw sign-in signs in another user");
    sdk.server.requests().clear();
  }

  // The id of the user an authenticateSdk reply signs in, or empty when it signs in none.
  static std::string signedInUserOf(const std::string& reply) {
    olvex::THSdkAuthResponse response;
    olvex::OlvexService_authenticateSdk_presult result;
    result.success = &response;
    return tellovant::bench::readAnswer(reply, result) ? response.user.id : "";
  }

  // The requests of the last start, as the layer sent them: the logged bodies with their secrets put back,
  // checked to read back as the logged ones once masked again; keeps the logged bodies in `loggedBodies`.
  std::vector<std::string> rawRequests() {
    const auto password = sdk.storage->getString(core::LocalStorageKey::PASSWORD).value_or("");
    const auto sessionId = sdk.sessionId();
    auto& log = sdk.server.requests();
    for (const char* function : kCalls) loggedBodies.push_back(log.of(function).at(0).body);
    const auto signIn = log.of("authenticateSdk").at(0);
    auto auth = tellovant::integration::argumentsOf<olvex::OlvexService_authenticateSdk_args>(signIn);
    if (encode("authenticateSdk", auth) != signIn.body) throw std::runtime_error("the sign-in would differ");
    auth.request.__set_password(password);

    olvex::OlvexService_getInviteProviders_args channels;
    channels.sessionId = MaskedSecret::of(sessionId).text();
    if (encode("getInviteProviders", channels) != log.of("getInviteProviders").at(0).body) {
      throw std::runtime_error("the channel request would differ");
    }
    channels.sessionId = sessionId;

    const auto open = log.of("processAppOpen").at(0);
    auto appOpen = tellovant::integration::argumentsOf<olvex::OlvexService_processAppOpen_args>(open);
    if (encode("processAppOpen", appOpen) != open.body) throw std::runtime_error("the app-open request would differ");
    appOpen.sessionId = sessionId;
    return {encode("authenticateSdk", auth), encode("getInviteProviders", channels), encode("processAppOpen", appOpen)};
  }

  // Why the SDK's last start, whose calls are all the emulator logged since it was cleared, did not
  // do the whole work; empty when it did: exactly the three calls, in order, each taken by the emulator
  // (a logged body), the last two with the session the library now holds, which the emulator keeps for
  // the user, and the channel list the second one answered.
  std::string sdkStartFault() {
    const auto calls = sdk.server.requests().all();
    std::string names;
    for (const auto& call : calls) names += (names.empty() ? "" : ", ") + call.function;
    if (calls.size() != std::size(kCalls)) return "the emulator logged " + names;
    const std::string sessionId = sdk.sessionId();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].function != kCalls[i] || calls[i].body.empty()) return "the emulator logged " + names;
      if (i > 0 && !(calls[i].sessionId && *calls[i].sessionId == sessionId)) {
        return calls[i].function + " was not made with the session the library holds";
      }
    }
    const auto session = sdk.server.state().findSession(sessionId);
    if (!session || session->userId != userId || sdk.currentUserId() != userId) {
      return "the library does not hold a session of the user";
    }
    if (!sdk.resolver->getRepository<tellovant::sdk::invites::InvitesSessionRepo>()->getInviteChannelsDescriptor()) {
      return "the library holds no channel list";
    }
    return "";
  }

  // Why the last raw start, whose calls are all the emulator logged since it was cleared, did not make the
  // SDK's requests; empty when it did: exactly the three calls, in order, each taken by the emulator with
  // the body the SDK's request had.
  std::string rawStartFault() const {
    const auto calls = sdk.server.requests().all();
    std::string names;
    for (const auto& call : calls) names += (names.empty() ? "" : ", ") + call.function;
    if (calls.size() != std::size(kCalls)) return "the emulator logged " + names;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].function != kCalls[i]) return "the emulator logged " + names;
      if (calls[i].body != loggedBodies[i]) return calls[i].function + " was not the SDK's request";
    }
    return "";
  }

  // Whether `reply`, the answer to raw request `i`, is the one the SDK's request got: the same bytes,
  // or, for a sign-in, which answers with a new session, one for the same user (decoded in the set-up).
  bool rawReplyRight(size_t i, const std::string& reply) const {
    return i == 0 ? reply.find(userId) != std::string::npos : reply == rawReplies[i];
  }

  StartedSdkWorld& sdk;
  std::string url;
  std::string userAgent;
  std::vector<std::string> requests;
  std::string userId;                   // the user every start signs in
  std::vector<std::string> rawReplies;  // what the raw requests after the sign-in must get, byte for byte
  std::vector<std::string> loggedBodies;  // the SDK's requests as the emulator logged them, secrets masked
  tellovant::bench::ReceivedTally received;  // per side, the calls the emulator received
  tellovant::bench::WorkCheck check;
};

World& world() {
  static World instance;
  return instance;
}

void sdkInit(benchmark::State& state) {
  auto& w = world();
  w.sdk.server.requests().clear();
  const size_t before = w.sdk.server.requests().recorded();
  for (auto _ : state) {
    try {
      w.sdk.start();
    } catch (const std::exception& error) {
      w.check.fail(std::string("an SDK start failed: ") + error.what());
      state.SkipWithError("an SDK start failed");
      return;
    }
    state.PauseTiming();
    if (auto fault = w.sdkStartFault(); !fault.empty()) w.check.fail("an SDK start: " + fault);
    w.sdk.server.requests().clear();
    state.ResumeTiming();
  }
  w.received.addRun("SDK", state.iterations(), static_cast<int64_t>(w.sdk.server.requests().recorded() - before));
}

void rawInit(benchmark::State& state) {
  auto& w = world();
  tellovant::bench::RawPoster poster(w.url, w.userAgent);
  int wrong = 0;
  w.sdk.server.requests().clear();
  const size_t before = w.sdk.server.requests().recorded();
  for (auto _ : state) {
    for (size_t i = 0; i < w.requests.size(); ++i) {
      if (!poster.post(w.requests[i])) {
        state.SkipWithError("raw POST failed");
        w.check.fail("a raw POST failed");
        return;
      }
      if (!w.rawReplyRight(i, poster.reply())) ++wrong;
    }
    state.PauseTiming();
    if (auto fault = w.rawStartFault(); !fault.empty()) w.check.fail("a raw start: " + fault);
    w.sdk.server.requests().clear();
    state.ResumeTiming();
  }
  w.received.addRun("raw", state.iterations(), static_cast<int64_t>(w.sdk.server.requests().recorded() - before));
  if (wrong > 0) w.check.fail(std::to_string(wrong) + " raw replies differ from the SDK's");
}

// The same requests with the start-up's four hand-offs: the benchmark's thread hands the start to a
// "reachability" thread, which hands it to a "use case" thread (sign-in, channel list), which hands it to
// a "referrer step" thread (app-open), which posts the success to the benchmark thread's queue. The
// threads live across starts, as the library's pooled threads do.
void rawInitWithHandOffs(benchmark::State& state) {
  auto& w = world();
  tellovant::bench::RawPoster poster(w.url, w.userAgent);  // used by one thread at a time
  Worker reachability, useCase, referrerStep;
  TaskQueue mainQueue;
  int wrong = 0;
  bool failed = false;  // each written before a hand-off, read after it
  w.sdk.server.requests().clear();
  const size_t before = w.sdk.server.requests().recorded();
  // Posts raw request `i` and checks its reply.
  auto call = [&](size_t i) {
    if (failed) return;
    if (!poster.post(w.requests[i])) {
      failed = true;
    } else if (!w.rawReplyRight(i, poster.reply())) {
      ++wrong;
    }
  };
  for (auto _ : state) {
    bool done = false;
    reachability.post([&] {
      useCase.post([&] {
        call(0);
        call(1);
        referrerStep.post([&] {
          call(2);
          mainQueue.post([&] { done = true; });
        });
      });
    });
    while (!done) mainQueue.runNext();
    if (failed) {
      state.SkipWithError("raw POST failed");
      w.check.fail("a raw POST with hand-offs failed");
      return;
    }
    state.PauseTiming();
    if (auto fault = w.rawStartFault(); !fault.empty()) w.check.fail("a raw start with hand-offs: " + fault);
    w.sdk.server.requests().clear();
    state.ResumeTiming();
  }
  w.received.addRun("raw-hand-offs", state.iterations(),
                    static_cast<int64_t>(w.sdk.server.requests().recorded() - before));
  if (wrong > 0) w.check.fail(std::to_string(wrong) + " raw replies with hand-offs differ from the SDK's");
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  world();  // start the emulator and make the user before timing
  benchmark::RegisterBenchmark("init/sdk", sdkInit)->UseRealTime();
  benchmark::RegisterBenchmark("init/raw", rawInit)->UseRealTime();
  benchmark::RegisterBenchmark("init/raw-hand-offs", rawInitWithHandOffs)->UseRealTime();

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  world().sdk.settle();
  world().received.check(world().check, static_cast<int64_t>(std::size(kCalls)), "received", "calls");
  const double sdk = reporter.median("init/sdk");
  const int status = tellovant::bench::finish(
      world().check, {{"init ratio sdk/raw (raw: the round trips on one thread)", sdk, reporter.median("init/raw")},
                      {"init ratio sdk/raw-hand-offs (raw: the same four hand-offs, plain threads)", sdk,
                       reporter.median("init/raw-hand-offs")}});
  world().sdk.close();
  curl_global_cleanup();
  return status;
}

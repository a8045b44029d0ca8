// The emulator's by-identity friend operations against their by-id counterparts on the same users:
// setFriendsByIdentity with 2,000 provider user ids against setFriends with the ids of the users owning
// them, among 20,000 users of the app, on the emulator's state directly. The state's lock is held for
// the whole of each call, so its time is what every other call waits. The last line is the ratio of
// the by-identity call's median time to the by-id one's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "emulator/src/emulator_server.h"

namespace {

using tellovant::emulator::EmulatorServer;
using tellovant::emulator::EmulatorState;

constexpr int kUsers = 20000;
constexpr int kFriends = 2000;

struct World {
  World() : state(nullptr, std::chrono::hours(1)) {
    tellovant::emulator::AppConfig app;
    app.appId = EmulatorServer::kDefaultAppId;
    state.addApp(app);
    olvex::THSdkAuthRequest request;
    request.__set_appId(EmulatorServer::kDefaultAppId);
    sessionId = state.authenticate(request).sessionId;
    for (int i = 0; i < kUsers; ++i) {
      const std::string userId = state.createUser(EmulatorServer::kDefaultAppId).userId;
      olvex::THIdentity identity;
      identity.__set_provider("facebook");
      identity.__set_providerId("fb-" + std::to_string(i));
      identity.__set_accessToken("token");
      state.addIdentityById(userId, identity);
      if (i % (kUsers / kFriends) == 0) {
        userIds.push_back(userId);
        providerIds.push_back(identity.providerId);
      }
    }
  }

  EmulatorState state;
  std::string sessionId;
  std::vector<std::string> userIds;
  std::vector<std::string> providerIds;
};

World& world() {
  static World instance;
  return instance;
}

void byIdentity(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(w.state.setFriendsByIdentity(w.sessionId, "facebook", w.providerIds));
}

void byId(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(w.state.setFriends(w.sessionId, w.userIds));
}

}  // namespace

int main(int argc, char** argv) {
  world();  // build the users before timing
  benchmark::RegisterBenchmark("setFriends/by-identity", byIdentity)->UseRealTime();
  benchmark::RegisterBenchmark("setFriends/by-id", byId)->UseRealTime();

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::printRatio("friends ratio by-identity/by-id", reporter.median("setFriends/by-identity"),
                               reporter.median("setFriends/by-id"));
  return 0;
}

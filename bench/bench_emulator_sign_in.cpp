// Anonymous sign-ins to the emulator's state while 20,000 sessions are open against sign-ins to an empty
// one. Each sign-in holds the state's lock, which every other call waits for; expired sessions are
// closed a few at a time rather than looked for among all of them. The last line is the ratio of a
// sign-in's median time with the open sessions to that without.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/bench_ratio.h"
#include "emulator/src/emulator_server.h"

namespace {

using tellovant::emulator::EmulatorServer;
using tellovant::emulator::EmulatorState;

constexpr int kOpenSessions = 20000;

std::unique_ptr<EmulatorState> stateWith(int openSessions) {
  auto state = std::make_unique<EmulatorState>(nullptr, std::chrono::hours(1));
  tellovant::emulator::AppConfig app;
  app.appId = EmulatorServer::kDefaultAppId;
  state->addApp(app);
  olvex::THSdkAuthRequest request;
  request.__set_appId(EmulatorServer::kDefaultAppId);
  for (int i = 0; i < openSessions; ++i) state->authenticate(request);
  return state;
}

void signIn(benchmark::State& state, EmulatorState& emulator) {
  olvex::THSdkAuthRequest request;
  request.__set_appId(EmulatorServer::kDefaultAppId);
  for (auto _ : state) benchmark::DoNotOptimize(emulator.authenticate(request));
}

}  // namespace

int main(int argc, char** argv) {
  const auto crowded = stateWith(kOpenSessions);
  const auto empty = stateWith(0);
  benchmark::RegisterBenchmark("signIn/20000-open", [&](benchmark::State& s) { signIn(s, *crowded); })
      ->UseRealTime()
      ->Iterations(2000);
  benchmark::RegisterBenchmark("signIn/none-open", [&](benchmark::State& s) { signIn(s, *empty); })
      ->UseRealTime()
      ->Iterations(2000);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::printRatio("sign-in ratio 20000-open/none-open", reporter.median("signIn/20000-open"),
                               reporter.median("signIn/none-open"));
  return 0;
}

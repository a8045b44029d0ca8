// 200 clients connecting at once, each making one echo call on a connection of its own, against an
// emulator with its default listen backlog and against one listening with the backlog of 5 the HTTP
// library would use. Connections the kernel cannot queue have their handshake dropped and try again
// a second or more later, or hang until their 5 s time-out (counted as "unanswered"). Both sides run
// interleaved in one program. The last line is the ratio of a burst's time (until its slowest client
// has the reply or gives up) with the default backlog to that with 5.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/abusive_clients.h"
#include "bench/bench_ratio.h"
#include "emulator/src/emulator_server.h"

namespace {

using tellovant::emulator::EmulatorServer;

constexpr int kClients = 200;

// One call on a new connection; whether a reply came within the time-out.
bool call(int port, const std::string& request) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const timeval timeout{5, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool replied = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                 send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  std::string reply;
  char buffer[4096];
  for (ssize_t n; replied && (n = recv(s, buffer, sizeof(buffer), 0)) > 0;) reply.append(buffer, std::size_t(n));
  close(s);
  return reply.rfind("HTTP/1.1 200", 0) == 0;
}

EmulatorServer& server(int backlog) {
  static auto make = [](int listenBacklog) {
    EmulatorServer::Options options;
    options.listenBacklog = listenBacklog;
    auto instance = std::make_unique<EmulatorServer>(options);
    instance->start();
    return instance;
  };
  static const auto byDefault = make(EmulatorServer::Options().listenBacklog);
  static const auto small = make(5);
  return backlog == 5 ? *small : *byDefault;
}

void burst(benchmark::State& state, int backlog) {
  const int port = server(backlog).port();
  const std::string request = tellovant::bench::echoRequest();
  int unanswered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::atomic<bool> go{false};
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&] {
        while (!go) std::this_thread::yield();
        if (!call(port, request)) ++failed;
      });
    }
    state.ResumeTiming();
    go = true;
    for (auto& client : clients) client.join();
    unanswered += failed;
  }
  state.counters["unanswered"] = unanswered;
}

}  // namespace

int main(int argc, char** argv) {
  server(5);  // start both emulators before timing
  const int defaultBacklog = EmulatorServer::Options().listenBacklog;
  benchmark::RegisterBenchmark("burst/default-backlog", [=](benchmark::State& s) { burst(s, defaultBacklog); })
      ->UseRealTime()
      ->Iterations(2);
  benchmark::RegisterBenchmark("burst/backlog-5", [](benchmark::State& s) { burst(s, 5); })->UseRealTime()->Iterations(2);

  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Real);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;
  tellovant::bench::printRatio("burst ratio default-backlog/backlog-5", reporter.median("burst/default-backlog"),
                               reporter.median("burst/backlog-5"));
  return 0;
}

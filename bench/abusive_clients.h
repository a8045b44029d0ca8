// What the emulator's abuse benchmarks share: clients that misbehave from their own loopback address
// (127.0.0.2) for a bounded time, a normal call made the way a host makes one (an echo on a new
// connection from 127.0.0.1), and the side-by-side run of that call on an idle emulator and on one
// under the abuse. The last line printed is the ratio of the call's median time under the abuse to
// that on the idle emulator. Traffic goes to loopback only.
#pragma once

#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "OlvexService.h"
#include "bench/bench_ratio.h"
#include "emulator/src/emulator_server.h"

namespace tellovant::bench {

using namespace std::chrono_literals;

// The address the abusive clients connect from; the normal call comes from 127.0.0.1.
constexpr const char* kAbuserAddress = "127.0.0.2";
// No abuse outlasts this, whatever the benchmark does.
constexpr auto kAbuseTimeLimit = 120s;
// How long a normal call may take before it counts as failed.
constexpr int kCallTimeoutSeconds = 30;

// A TCP connection to a loopback port, from `from` when given; closed when dropped.
class LoopbackSocket {
 public:
  LoopbackSocket(int port, const char* from) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const timeval timeout{kCallTimeoutSeconds, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (from != nullptr) {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      inet_pton(AF_INET, from, &source.sin_addr);
      if (bind(socket_, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0) return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~LoopbackSocket() { close(socket_); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  bool connected() const { return connected_; }

  // Sends all of `bytes`; false once the peer has closed the connection.
  bool send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Whether the peer has closed the connection (or sent something, which these clients never wait for).
  bool closedByPeer() const {
    pollfd descriptor{socket_, POLLIN, 0};
    return ::poll(&descriptor, 1, 0) > 0;
  }

  // What the peer sends until it closes the connection (or the receive time-out passes).
  std::string receiveAll() {
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = recv(socket_, buffer, sizeof(buffer), 0)) > 0;) received.append(buffer, std::size_t(n));
    return received;
  }

 private:
  int socket_;
  bool connected_ = false;
};

// A POST of `body` to `path` with the headers a host's call carries and "Connection: close".
inline std::string postRequest(const std::string& path, const std::string& body, const std::string& headers = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-thrift\r\n" + headers +
         "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string echoRequest() {
  const std::string text = "normal call";
  olvex::OlvexService_echo_pargs args;
  args.text = &text;
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
  protocol.writeMessageBegin("echo", apache::thrift::protocol::T_CALL, 1);
  args.write(&protocol);
  protocol.writeMessageEnd();
  return postRequest("/sdk", buffer->getBufferAsString());
}

// One echo call on a new connection from 127.0.0.1; whether its reply came.
inline bool normalCall(int port) {
  static const std::string request = echoRequest();
  LoopbackSocket socket(port, nullptr);
  if (!socket.connected() || !socket.send(request)) return false;
  const std::string reply = socket.receiveAll();
  return reply.starts_with("HTTP/1.1 200") && reply.find("normal call") != std::string::npos;
}

// The resident memory of this process, in MiB.
inline double residentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// Waits `duration` unless `stop` is set first.
inline void pause(const std::atomic<bool>& stop, std::chrono::milliseconds duration) {
  for (auto end = std::chrono::steady_clock::now() + duration; !stop && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(20ms, duration));
  }
}

// Abusive clients on threads of their own, each running `client` in a loop until the abuse is
// dropped or kAbuseTimeLimit passes; the resident memory is sampled meanwhile.
class Abuse {
 public:
  using Client = std::function<void(int port, const std::atomic<bool>& stop)>;

  Abuse(int port, int threads, Client client) : baseline_(residentMiB()) {
    const auto deadline = std::chrono::steady_clock::now() + kAbuseTimeLimit;
    for (int i = 0; i < threads; ++i) {
      threads_.emplace_back([this, port, client, deadline] {
        while (!stop_ && std::chrono::steady_clock::now() < deadline) client(port, stop_);
      });
    }
    threads_.emplace_back([this] {
      while (!stop_) {
        peak_ = std::max(peak_.load(), residentMiB());
        std::this_thread::sleep_for(20ms);
      }
    });
    // The clients open their connections and begin to misbehave.
    std::this_thread::sleep_for(500ms);
  }
  ~Abuse() {
    stop_ = true;
    for (auto& thread : threads_) thread.join();
  }
  Abuse(const Abuse&) = delete;
  Abuse& operator=(const Abuse&) = delete;

  // How far the resident memory rose above where it was when the abuse began.
  double residentGrowthMiB() const { return std::max(0.0, peak_.load() - baseline_); }

 private:
  const double baseline_;
  std::atomic<double> peak_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// `count` connections from kAbuserAddress, each sending `opening` once it connects and then `drip`
// every `interval` (nothing when empty), opened again when the server closes them, until `stop`.
inline void holdConnections(int port, const std::atomic<bool>& stop, int count, const std::string& opening,
                            const std::string& drip, std::chrono::milliseconds interval) {
  std::vector<std::unique_ptr<LoopbackSocket>> sockets(static_cast<std::size_t>(count));
  auto nextDrip = std::chrono::steady_clock::now() + interval;
  while (!stop) {
    for (auto& socket : sockets) {
      if (socket && !socket->closedByPeer()) continue;
      socket = std::make_unique<LoopbackSocket>(port, kAbuserAddress);
      if (!opening.empty()) socket->send(opening);
    }
    if (!drip.empty() && std::chrono::steady_clock::now() >= nextDrip) {
      for (auto& socket : sockets) socket->send(drip);
      nextDrip += interval;
    }
    pause(stop, 50ms);
  }
}

// Runs `calls` normal calls on an idle emulator and on one under the abuse `startAbuse` makes,
// interleaved, and prints "<label>: R" last. Both emulators have the default options, as the
// standalone emulator does. Returns the program's exit status.
inline int runAbuseBenchmark(int argc, char** argv, const char* label, int calls,
                             std::function<std::unique_ptr<Abuse>(emulator::EmulatorServer&)> startAbuse) {
  emulator::EmulatorServer idle;
  emulator::EmulatorServer abused;
  idle.start();
  abused.start();
  const auto side = [](benchmark::State& state, emulator::EmulatorServer& server,
                       const std::function<std::unique_ptr<Abuse>(emulator::EmulatorServer&)>& start) {
    const std::unique_ptr<Abuse> abuse = start ? start(server) : nullptr;
    int failed = 0;
    for (auto _ : state) failed += normalCall(server.port()) ? 0 : 1;
    state.counters["failed"] = failed;
    if (abuse) state.counters["rss_growth_MiB"] = abuse->residentGrowthMiB();
    if (failed > 0) state.SkipWithError("normal calls went unanswered");
  };
  benchmark::RegisterBenchmark("normal-call/idle", [&](benchmark::State& s) { side(s, idle, nullptr); })
      ->UseRealTime()
      ->Iterations(calls);
  benchmark::RegisterBenchmark("normal-call/abused", [&](benchmark::State& s) { side(s, abused, startAbuse); })
      ->UseRealTime()
      ->Iterations(calls);

  MedianReporter reporter(TimeKind::Real);
  if (!runInterleaved(argc, argv, reporter)) return 1;
  printRatio(label, reporter.median("normal-call/abused"), reporter.median("normal-call/idle"));
  return 0;
}

}  // namespace tellovant::bench

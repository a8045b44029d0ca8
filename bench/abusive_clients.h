// What the emulator's abuse benchmarks share: clients that misbehave for a bounded time from
// 127.0.0.1, the address of the normal call, which is made the way a host makes one (an echo on a new
// connection), and the side-by-side run of that call on an idle emulator and on one under the abuse.
// The last lines printed are, per abuse, the ratio of the call's median time under it to that on the
// idle emulator, or FAILED when the call missed the target. Traffic goes to loopback only.
#pragma once

#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "OlvexService.h"
#include "bench/bench_ratio.h"
#include "emulator/src/emulator_server.h"
#include "tests/emulator/raw_http_client.h"

namespace tellovant::bench {

using namespace std::chrono_literals;

// The address the abusive clients connect from: the normal call's own, as every client of an
// emulator on a developer's machine.
constexpr const char* kAbuserAddress = "127.0.0.1";
// No abuse outlasts this, whatever the benchmark does.
constexpr auto kAbuseTimeLimit = 120s;
// How long a normal call may take before it counts as failed.
constexpr int kCallTimeoutSeconds = 30;
// The target: under the abuse, a normal call never takes longer than kSlowestCall, and under the
// abuses that hold connections open (idle, slow headers, slow bodies) its median time is at most this
// multiple of that on an idle emulator.
constexpr double kTargetRatio = 2.0;
constexpr auto kSlowestCall = 1s;

using emulator::testing::RawClient;

// What the peer sends on `client` until it closes the connection, or all it sent within the call
// time-out.
inline std::string receiveAll(RawClient& client) {
  return client.receiveUntilClosed(std::chrono::seconds(kCallTimeoutSeconds)).value_or("");
}

// Whether the peer has closed the connection (or sent something, which these clients never wait for).
inline bool closedByPeer(const RawClient& client) {
  pollfd descriptor{client.socket(), POLLIN, 0};
  return ::poll(&descriptor, 1, 0) > 0;
}

// A POST of `body` to `path` with the headers a host's call carries and "Connection: close".
inline std::string postRequest(const std::string& path, const std::string& body, const std::string& headers = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-thrift\r\n" + headers +
         "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The Thrift message of an echo call of `text`.
inline std::string echoMessage(const std::string& text) {
  olvex::OlvexService_echo_pargs args;
  args.text = &text;
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
  protocol.writeMessageBegin("echo", apache::thrift::protocol::T_CALL, 1);
  args.write(&protocol);
  protocol.writeMessageEnd();
  return buffer->getBufferAsString();
}

inline std::string echoRequest() { return postRequest("/sdk", echoMessage("normal call")); }

// One echo call on a new connection from 127.0.0.1; whether its reply came.
inline bool normalCall(int port) {
  static const std::string request = echoRequest();
  RawClient client(port);
  if (!client.connected() || !client.send(request)) return false;
  const std::string reply = receiveAll(client);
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

// Why the abuse set up in an Abuse did not happen as meant, or "" while it did. Thread-safe.
class AbuseCheck {
 public:
  void fail(std::string why) {
    std::lock_guard lock(mutex_);
    if (why_.empty()) why_ = std::move(why);
  }
  std::string why() const {
    std::lock_guard lock(mutex_);
    return why_;
  }

 private:
  mutable std::mutex mutex_;
  std::string why_;
};

// `count` connections from kAbuserAddress, each sending `opening` once it connects and then `drip`
// every `interval` (nothing when empty), opened again when the server closes them, until `stop`.
inline void holdConnections(int port, const std::atomic<bool>& stop, int count, const std::string& opening,
                            const std::string& drip, std::chrono::milliseconds interval) {
  std::vector<std::unique_ptr<RawClient>> sockets(static_cast<std::size_t>(count));
  auto nextDrip = std::chrono::steady_clock::now() + interval;
  while (!stop) {
    for (auto& socket : sockets) {
      if (socket && !closedByPeer(*socket)) continue;
      socket = std::make_unique<RawClient>(port, kAbuserAddress);
      if (!opening.empty()) socket->send(opening);
    }
    if (!drip.empty() && std::chrono::steady_clock::now() >= nextDrip) {
      for (auto& socket : sockets) socket->send(drip);
      nextDrip += interval;
    }
    pause(stop, 50ms);
  }
}

// One abused side of runAbuseBenchmarks: the benchmark "normal-call/<name>" and its ratio line "<label>",
// under the abuse `start` makes on that side's own emulator; with `ratioTarget`, the ratio must stay
// within kTargetRatio, and with `maxGrowthMiB`, the process's resident memory must grow by at most that
// during the abuse. With `check`, run once the side's calls are timed and while the abuse goes on, the
// side fails when the abuse did not happen as meant (the reason it returns, or "").
struct AbusedSide {
  std::string name;
  std::string label;
  std::function<std::unique_ptr<Abuse>(emulator::EmulatorServer&)> start;
  bool ratioTarget = true;
  double maxGrowthMiB = 0;
  std::function<std::string(emulator::EmulatorServer&)> check = nullptr;
};

// Runs `calls` normal calls on an idle emulator and on one emulator per side in `sides`, under that
// side's abuse, interleaved, and prints "<label>: R" for each side in order, R the ratio of the median
// times to the idle ones. Every emulator has the default options, as the standalone emulator does.
// When a call under a side's abuse went unanswered, took longer than kSlowestCall or, with the side's
// ratioTarget, R passes kTargetRatio, that side's line is "<label>: FAILED, <why>" and the status 1.
// Returns the program's exit status.
inline int runAbuseBenchmarks(int argc, char** argv, int calls, const std::vector<AbusedSide>& sides) {
  struct Outcome {
    emulator::EmulatorServer server;
    int unanswered = 0;
    std::chrono::steady_clock::duration slowest{0};
    double growthMiB = 0;
    std::string abuseMissing;
  };
  emulator::EmulatorServer idle;
  idle.start();
  std::vector<std::unique_ptr<Outcome>> outcomes;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    outcomes.push_back(std::make_unique<Outcome>());
    outcomes.back()->server.start();
  }
  const auto side = [&](benchmark::State& state, emulator::EmulatorServer& server, const AbusedSide* abused,
                        Outcome* outcome) {
    const std::unique_ptr<Abuse> abuse = abused ? abused->start(server) : nullptr;
    int failed = 0;
    auto longest = std::chrono::steady_clock::duration::zero();
    auto shortest = std::chrono::steady_clock::duration::max();
    for (auto _ : state) {
      const auto begin = std::chrono::steady_clock::now();
      failed += normalCall(server.port()) ? 0 : 1;
      const auto took = std::chrono::steady_clock::now() - begin;
      longest = std::max(longest, took);
      shortest = std::min(shortest, took);
    }
    state.counters["failed"] = failed;
    state.counters["fastest_ms"] = std::chrono::duration<double, std::milli>(shortest).count();
    state.counters["slowest_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    if (abuse) {
      state.counters["rss_growth_MiB"] = abuse->residentGrowthMiB();
      // What the emulator's connections held at most, as it counts them: in memory, and in its files.
      const auto usage = server.usage();
      state.counters["memory_peak_MiB"] = static_cast<double>(usage.memoryPeak) / (1024 * 1024);
      state.counters["spooled_peak_MiB"] = static_cast<double>(usage.spooledPeak) / (1024 * 1024);
      if (abused->check && outcome->abuseMissing.empty()) outcome->abuseMissing = abused->check(server);
      outcome->unanswered += failed;
      outcome->slowest = std::max(outcome->slowest, longest);
      outcome->growthMiB = std::max(outcome->growthMiB, abuse->residentGrowthMiB());
    }
    if (failed > 0) state.SkipWithError("normal calls went unanswered");
  };
  benchmark::RegisterBenchmark("normal-call/idle", [&](benchmark::State& s) { side(s, idle, nullptr, nullptr); })
      ->UseRealTime()
      ->Iterations(calls);
  for (std::size_t i = 0; i < sides.size(); ++i) {
    benchmark::RegisterBenchmark(("normal-call/" + sides[i].name).c_str(), [&, i](benchmark::State& s) {
      side(s, outcomes[i]->server, &sides[i], outcomes[i].get());
    })
        ->UseRealTime()
        ->Iterations(calls);
  }

  MedianReporter reporter(TimeKind::Real);
  if (!runInterleaved(argc, argv, reporter)) return 1;
  const double theirs = reporter.median("normal-call/idle");
  int status = 0;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const double ours = reporter.median("normal-call/" + sides[i].name);
    const Outcome& outcome = *outcomes[i];
    std::string why;
    if (!outcome.abuseMissing.empty()) {
      why = "the abuse did not happen as meant: " + outcome.abuseMissing;
    } else if (outcome.unanswered > 0) {
      why = std::to_string(outcome.unanswered) + " calls went unanswered under the abuse";
    } else if (outcome.slowest > kSlowestCall) {
      why = "a call took " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(outcome.slowest).count()) +
            " ms under the abuse";
    } else if (sides[i].ratioTarget && theirs > 0 && ours / theirs > kTargetRatio) {
      why = "the abused call took " + std::to_string(ours / theirs) + " times the idle one's time";
    } else if (sides[i].maxGrowthMiB > 0 && outcome.growthMiB > sides[i].maxGrowthMiB) {
      why = "the process grew by " + std::to_string(static_cast<int>(outcome.growthMiB)) + " MiB under the abuse, past " +
            std::to_string(static_cast<int>(sides[i].maxGrowthMiB));
    }
    if (why.empty()) {
      printRatio(sides[i].label.c_str(), ours, theirs);
    } else {
      std::printf("%s: FAILED, %s\n", sides[i].label.c_str(), why.c_str());
      status = 1;
    }
  }
  return status;
}

// runAbuseBenchmarks with the one side "abused".
inline int runAbuseBenchmark(int argc, char** argv, const char* label, int calls,
                             std::function<std::unique_ptr<Abuse>(emulator::EmulatorServer&)> startAbuse,
                             bool ratioTarget = true) {
  return runAbuseBenchmarks(argc, argv, calls, {{"abused", label, std::move(startAbuse), ratioTarget}});
}

}  // namespace tellovant::bench

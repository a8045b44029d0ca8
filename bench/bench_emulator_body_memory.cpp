// A normal call beside clients that hold the emulator's memory for request bodies, against one on an
// idle emulator. "silent bodies": 1,000 connections that each declare a body of the API's cap (4 MiB),
// or begin a chunked one, and send nothing more. "held bodies": 200 connections that each send all but
// the last byte of a body at the cap, in all far more than the bodies' bound (256 MiB); its
// calls are timed once every connection has sent those bytes and the emulator has read what it takes
// of them (reading the first 224 MiB takes about a second, and calls meanwhile up to some 30 ms). A body that has not begun to arrive takes no memory, and large bodies never take the share kept for
// small ones, so the call is answered as on an idle emulator, and the process grows by less than the
// bound and a margin ("rss_growth_MiB"; "body_peak_MiB" is what the bodies held at most, as the emulator
// counts them). The last lines are the ratios of the call's median time under each abuse to that on the
// idle emulator.
#include <sys/resource.h>
#include <sys/socket.h>

#include "bench/abusive_clients.h"

namespace {

using namespace tellovant::bench;
using tellovant::emulator::EmulatorServer;

constexpr double kMiB = 1024 * 1024;
// How far past the bodies' bound the process may grow: connections, read buffers, the allocator's own.
constexpr double kMarginMiB = 64;
// The threads holding bodies (50 connections each), and how long they may take to send them and the
// emulator to read them: until this process uses less than kSteadyCpuShare of a core over a window.
constexpr int kHoldingThreads = 4;
constexpr auto kHoldingWait = 20s;
constexpr auto kSteadyWindow = 100ms;
constexpr double kSteadyCpuShare = 0.1;

// The processor time this process has used, in milliseconds.
double cpuMillis() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto millis = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return millis(usage.ru_utime) + millis(usage.ru_stime);
}

std::string heads(bool chunked) {
  return std::string("POST /sdk HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-thrift\r\n") +
         (chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                  : "Content-Length: " + std::to_string(EmulatorServer::Options().maxRequestBytes) + "\r\n\r\n");
}

// `count` connections, each sending all of `request` but its last byte without waiting for the server
// to read it, opened again when the server closes them, until `stop`. Counts itself in `holding` once
// every connection has sent all it sends (into the server or the kernel's buffers).
void holdBodies(int port, const std::atomic<bool>& stop, int count, const std::string& request,
                std::atomic<int>& holding) {
  struct Held {
    std::unique_ptr<RawClient> socket;
    std::size_t sent = 0;
  };
  std::vector<Held> held(static_cast<std::size_t>(count));
  const std::size_t length = request.size() - 1;
  bool counted = false;
  while (!stop) {
    bool allSent = true;
    for (auto& body : held) {
      if (!body.socket || closedByPeer(*body.socket)) body = {std::make_unique<RawClient>(port, kAbuserAddress), 0};
      while (body.sent < length) {
        const ssize_t n = ::send(body.socket->socket(), request.data() + body.sent, length - body.sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        body.sent += static_cast<std::size_t>(n);
      }
      allSent = allSent && body.sent == length;
    }
    if (allSent && !counted) {
      counted = true;
      ++holding;
    }
    pause(stop, 20ms);
  }
}

// An echo call whose body is the API's cap: 64 of them fill the bodies' bound to the byte.
const std::string& heldRequest() {
  static const std::string request = [] {
    const std::size_t framing = echoMessage("").size();
    return postRequest("/sdk", echoMessage(std::string(EmulatorServer::Options().maxRequestBytes - framing, 'h')));
  }();
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  const double boundMiB = static_cast<double>(EmulatorServer::Options().maxBodyMemory) / kMiB;
  std::vector<AbusedSide> sides;
  sides.push_back({"silent-bodies", "silent bodies ratio abused/idle",
                   [](EmulatorServer& s) {
                     auto turn = std::make_shared<std::atomic<int>>(0);
                     return std::make_unique<Abuse>(s.port(), 20, [turn](int port, const std::atomic<bool>& stop) {
                       holdConnections(port, stop, 50, heads((*turn)++ % 2 == 1), "", 1s);
                     });
                   },
                   true, kMarginMiB});
  sides.push_back({"held-bodies", "held bodies ratio abused/idle",
                   [](EmulatorServer& s) {
                     auto holding = std::make_shared<std::atomic<int>>(0);
                     auto abuse = std::make_unique<Abuse>(s.port(), kHoldingThreads,
                                                          [holding](int port, const std::atomic<bool>& stop) {
                                                            holdBodies(port, stop, 50, heldRequest(), *holding);
                                                          });
                     // The calls are timed while the bodies are held: once their bytes are sent, and the
                     // emulator has read what it reads of them (this process is idle again).
                     const auto limit = std::chrono::steady_clock::now() + kHoldingWait;
                     while (*holding < kHoldingThreads && std::chrono::steady_clock::now() < limit) {
                       std::this_thread::sleep_for(20ms);
                     }
                     for (double before = cpuMillis(); std::chrono::steady_clock::now() < limit;) {
                       std::this_thread::sleep_for(kSteadyWindow);
                       const double now = cpuMillis();
                       if (now - before < kSteadyCpuShare * kSteadyWindow.count()) break;
                       before = now;
                     }
                     return abuse;
                   },
                   true, boundMiB + kMarginMiB});
  return runAbuseBenchmarks(argc, argv, 15, sides);
}

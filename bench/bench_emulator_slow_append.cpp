// A normal call while one client appends to an upload a byte a second and other clients on its address
// ask for that upload's offset (HEAD), against one on an idle emulator. An offset request is answered
// at once with the offset the ended appends left, so it holds a handler thread no longer than its own
// work, whatever append runs. The slow append starts again from the upload's offset whenever the
// request deadline refuses it. Three abuses, one ratio line each: 4, then 8, clients asking in a loop,
// each again as soon as it is answered, which loads the emulator with requests as fast as it answers
// them (every call answered within kSlowestCall is the target there); then 8 clients asking every
// 10 ms, which hold handler threads only if an offset request waits, where the call must stay within
// kTargetRatio of its idle time (the last line). The program fails when an offset request was answered
// other than 200.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/abusive_clients.h"
#include "tests/support/started_emulator.h"

namespace {

using namespace tellovant::bench;

constexpr std::size_t kUploadBytes = 1000;

// The reply to `request`, sent on a new connection from the abusers' address.
std::string roundTrip(int port, const std::string& request) {
  RawClient socket(port, kAbuserAddress);
  return socket.send(request) ? receiveAll(socket) : std::string();
}

std::string offsetRequest(const std::string& path) {
  return "HEAD " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nConnection: close\r\n\r\n";
}

// The upload's offset as a 200 reply to offsetRequest gives it; none for any other reply.
std::optional<std::size_t> offsetIn(const std::string& reply) {
  const auto at = reply.find("Upload-Offset: ");
  if (!reply.starts_with("HTTP/1.1 200") || at == std::string::npos) return std::nullopt;
  return std::strtoull(reply.c_str() + at + 15, nullptr, 10);
}

// Appends to the upload at `path` a byte a second from its offset, on a new connection whenever the
// server ended the last one, until `stop`. Offset requests answered other than 200 count in `refused`.
void appendSlowly(int port, const std::atomic<bool>& stop, const std::string& path, std::atomic<int>& refused) {
  while (!stop) {
    const auto offset = offsetIn(roundTrip(port, offsetRequest(path)));
    if (!offset) {
      ++refused;
      pause(stop, 1s);
      continue;
    }
    RawClient socket(port, kAbuserAddress);
    socket.send("PATCH " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nUpload-Offset: " +
                std::to_string(*offset) + "\r\nContent-Type: application/offset+octet-stream\r\nContent-Length: " +
                std::to_string(kUploadBytes - *offset) + "\r\n\r\n");
    while (!stop && !closedByPeer(socket)) {
      socket.send("u");
      pause(stop, 1s);
    }
  }
}

// Asks for the offset of the upload at `path`, then again `interval` after each answer, until `stop`;
// answers other than 200 count in `refused`.
void askOffset(int port, const std::atomic<bool>& stop, const std::string& path, std::chrono::milliseconds interval,
               std::atomic<int>& refused) {
  while (!stop) {
    if (!offsetIn(roundTrip(port, offsetRequest(path)))) ++refused;
    if (interval.count() > 0) pause(stop, interval);
  }
}

// The slow append on a new upload of a new signed-in user and `askers` clients asking its offset every
// `interval`.
std::unique_ptr<Abuse> slowAppendAbuse(tellovant::emulator::EmulatorServer& server, int askers,
                                       std::chrono::milliseconds interval, std::atomic<int>& refused) {
  const std::string path =
      "/files/" + server.uploads().create(kUploadBytes, {{"app", tellovant::emulator::EmulatorServer::kDefaultAppId},
                                                         {"owner", tellovant::test_support::signInNewUser(server.state())}});
  auto roles = std::make_shared<std::atomic<int>>(0);
  return std::make_unique<Abuse>(server.port(), 1 + askers,
                                 [path, roles, interval, &refused](int port, const std::atomic<bool>& stop) {
                                   if (roles->fetch_add(1) == 0) return appendSlowly(port, stop, path, refused);
                                   askOffset(port, stop, path, interval, refused);
                                 });
}

}  // namespace

int main(int argc, char** argv) {
  std::atomic<int> refused{0};
  struct Asking {
    int askers;
    std::chrono::milliseconds interval;
    const char* name;
  };
  std::vector<AbusedSide> sides;
  for (const Asking asking : {Asking{4, 0ms, "4-offset-loops"}, Asking{8, 0ms, "8-offset-loops"},
                              Asking{8, 10ms, "8-offset-polls-10ms"}}) {
    sides.push_back({asking.name, std::string("slow append ratio ") + asking.name + "/idle",
                     [asking, &refused](tellovant::emulator::EmulatorServer& s) {
                       return slowAppendAbuse(s, asking.askers, asking.interval, refused);
                     },
                     /*ratioTarget=*/asking.interval.count() > 0});
  }
  const int status = runAbuseBenchmarks(argc, argv, 15, sides);
  if (refused > 0) {
    std::printf("%s: FAILED, %d offset requests were not answered 200\n", sides.back().label.c_str(), refused.load());
    return 1;
  }
  return status;
}

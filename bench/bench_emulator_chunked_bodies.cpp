// A normal call while 4 clients post chunked bodies of 64 MiB, half to the upload route and half to a
// path no route serves, each again as soon as it is refused, against one on an idle emulator. Every
// body is bounded before routing however it is framed, so none is held in memory past the cap; the
// "rss_growth_MiB" counter shows how far the process's memory rose during the abuse. The last line is
// the ratio of the call's median time under the abuse to that on the idle emulator.
#include "bench/abusive_clients.h"

namespace {

using namespace tellovant::bench;

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kBodyBytes = 64 * 1024 * 1024;

// One chunked post of up to kBodyBytes, ended early when the server closes the connection.
void postChunked(int port, const std::atomic<bool>& stop, const char* path) {
  static const std::string chunk = [] {
    char size[16];
    std::snprintf(size, sizeof(size), "%zx\r\n", kChunk);
    return size + std::string(kChunk, 'a') + "\r\n";
  }();
  RawClient socket(port, kAbuserAddress);
  if (!socket.send(std::string("POST ") + path +
                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nTransfer-Encoding: chunked\r\n\r\n")) {
    return;
  }
  for (std::size_t sent = 0; sent < kBodyBytes && !stop; sent += kChunk) {
    if (!socket.send(chunk)) return;
  }
  socket.send("0\r\n\r\n");
  receiveAll(socket);
}

}  // namespace

int main(int argc, char** argv) {
  return runAbuseBenchmark(argc, argv, "chunked bodies ratio abused/idle", 5, [](tellovant::emulator::EmulatorServer& s) {
    auto turn = std::make_shared<std::atomic<int>>(0);
    return std::make_unique<Abuse>(s.port(), 4, [turn](int port, const std::atomic<bool>& stop) {
      postChunked(port, stop, (*turn)++ % 2 == 0 ? "/files/" : "/nowhere");
    });
  }, /*ratioTarget=*/false);
}

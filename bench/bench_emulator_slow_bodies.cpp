// A normal call while 40 clients on its own address send request bodies a byte every 3 s, against one
// on an idle emulator. A slow body holds a connection, not a thread, until the request deadline
// refuses it. The last line is the ratio of the call's median time under the abuse to that on the
// idle emulator.
#include "bench/abusive_clients.h"

int main(int argc, char** argv) {
  using namespace tellovant::bench;
  const std::string opening =
      "POST /sdk HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-thrift\r\nContent-Length: 1000\r\n\r\n";
  return runAbuseBenchmark(argc, argv, "slow bodies ratio abused/idle", 15, [&](tellovant::emulator::EmulatorServer& s) {
    return std::make_unique<Abuse>(s.port(), 4, [&](int port, const std::atomic<bool>& stop) {
      holdConnections(port, stop, 10, opening, "X", 3s);
    });
  });
}

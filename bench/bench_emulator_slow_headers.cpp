// A normal call while 200 clients on its own address send request headers a byte a second, never
// ending them, against one on an idle emulator. A slow client holds a connection, not a thread, until
// the header deadline closes it. The last line is the ratio of the call's median time under the abuse
// to that on the idle emulator.
#include "bench/abusive_clients.h"

int main(int argc, char** argv) {
  using namespace tellovant::bench;
  const std::string opening = "POST /sdk HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  return runAbuseBenchmark(argc, argv, "slow headers ratio abused/idle", 15, [&](tellovant::emulator::EmulatorServer& s) {
    return std::make_unique<Abuse>(s.port(), 10, [&](int port, const std::atomic<bool>& stop) {
      holdConnections(port, stop, 20, opening, "X", 1s);
    });
  });
}

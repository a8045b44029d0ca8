// A normal call while 500 connections from its own address are open without a request, against one
// on an idle emulator. An idle connection holds a socket, not a thread, until the first-byte wait
// closes it. The last line is the ratio of the call's median time under the abuse to that on the idle
// emulator.
#include "bench/abusive_clients.h"

int main(int argc, char** argv) {
  using namespace tellovant::bench;
  return runAbuseBenchmark(argc, argv, "idle sockets ratio abused/idle", 15, [](tellovant::emulator::EmulatorServer& s) {
    return std::make_unique<Abuse>(s.port(), 10, [](int port, const std::atomic<bool>& stop) {
      holdConnections(port, stop, 50, "", "", 1s);
    });
  });
}

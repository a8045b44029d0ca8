// An emulator already serving on an ephemeral loopback port when constructed, for fixtures that need
// its port while their other members are made. Stops when destroyed.
#pragma once

#include "emulator/src/emulator_server.h"

namespace tellovant::test_support {

struct StartedEmulator : emulator::EmulatorServer {
  StartedEmulator() { start(); }
};

}  // namespace tellovant::test_support

// An emulator already serving on an ephemeral loopback port when constructed, for fixtures that need
// its port while their other members are made. Stops when destroyed.
#pragma once

#include <string>

#include "emulator/src/emulator_server.h"

namespace tellovant::test_support {

struct StartedEmulator : emulator::EmulatorServer {
  StartedEmulator() { start(); }
};

// Opens a session for a new user of the app, as an anonymous sign-in does; returns the user's id.
inline std::string signInNewUser(emulator::EmulatorState& state,
                                 const std::string& appId = emulator::EmulatorServer::kDefaultAppId) {
  olvex::THSdkAuthRequest request;
  request.__set_appId(appId);
  return state.authenticate(request).user.id;
}

}  // namespace tellovant::test_support

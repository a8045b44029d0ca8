// An emulator already serving on an ephemeral loopback port when constructed, for fixtures that need
// its port while their other members are made. Stops when destroyed.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "emulator/src/emulator_server.h"

namespace tellovant::test_support {

// The emulator's options with its connection waits longer than any test runs: a connection is closed
// by its client or when the emulator stops, never because the machine was too slow between two
// requests (a test that counts the connections a client opened would see one more) or between a
// connect and its first request.
inline emulator::EmulatorServer::Options patientEmulatorOptions() {
  emulator::EmulatorServer::Options options;
  options.keepAliveTimeout = std::chrono::minutes(10);
  options.firstByteTimeout = std::chrono::minutes(10);
  return options;
}

struct StartedEmulator : emulator::EmulatorServer {
  explicit StartedEmulator(Options options = patientEmulatorOptions()) : EmulatorServer(std::move(options)) {
    start();
  }
};

// Opens a session for a new user of the app, as an anonymous sign-in does; returns the user's id.
inline std::string signInNewUser(emulator::EmulatorState& state,
                                 const std::string& appId = emulator::EmulatorServer::kDefaultAppId) {
  olvex::THSdkAuthRequest request;
  request.__set_appId(appId);
  return state.authenticate(request).user.id;
}

}  // namespace tellovant::test_support

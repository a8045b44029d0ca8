// Media files the emulator serves for a test: the bytes go in as one finished upload of the emulator's
// default app, owned by a new signed-in user, and come back at the URL returned
// ("<base>/media/<id>.<format>").
#pragma once

#include <string>

#include "emulator/src/emulator_server.h"
#include "tests/support/started_emulator.h"

namespace tellovant::test_support {

inline std::string serveMedia(emulator::EmulatorServer& server, const std::string& bytes) {
  const auto id = server.uploads().create(
      bytes.size(), {{"app", emulator::EmulatorServer::kDefaultAppId}, {"owner", signInNewUser(server.state())}});
  server.uploads().beginAppend(id, 0).write(bytes.data(), bytes.size());
  server.uploads().setNotReadyAnswers(0);
  return server.uploads().checkReadiness(id).urls.begin()->second;
}

}  // namespace tellovant::test_support

// tellovant-emulator: runs the local API server until SIGINT, SIGTERM or SIGHUP (its terminal closed).
//   tellovant-emulator [--port N] [--app-id ID] [--host ADDRESS]
// Prints its base URL on the first line of standard output once it answers requests.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "emulator/src/emulator_server.h"

// TV_EMULATOR_DEFAULT_PORT: where this build's library reaches its testing host (emulator/CMakeLists.txt).
#define TV_STRING(x) TV_STRING_OF(x)
#define TV_STRING_OF(x) #x

namespace {

constexpr const char* kUsage =
    "usage: tellovant-emulator [--port N] [--app-id ID] [--host ADDRESS]\n"
    "  --port N          port to listen on (default: " TV_STRING(TV_EMULATOR_DEFAULT_PORT)
    ", where this build's library reaches\n"
    "                    its testing host); 0 picks a free one\n"
    "  --app-id ID       id of the app to serve (default: emulator-app)\n"
    "  --host ADDRESS    address to listen on (default: 127.0.0.1, loopback only)\n";

bool parsePort(std::string_view text, int& port) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  return error == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  tellovant::emulator::EmulatorServer::Options options;
  options.port = TV_EMULATOR_DEFAULT_PORT;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (i + 1 >= argc) {
      std::cerr << "tellovant-emulator: " << argument << " needs a value\n" << kUsage;
      return 2;
    }
    const std::string value = argv[++i];
    if (argument == "--port") {
      if (!parsePort(value, options.port)) {
        std::cerr << "tellovant-emulator: not a port: " << value << "\n";
        return 2;
      }
    } else if (argument == "--app-id" && !value.empty()) {
      options.appId = value;
    } else if (argument == "--host" && !value.empty()) {
      options.host = value;
    } else {
      std::cerr << "tellovant-emulator: unknown or empty option " << argument << "\n" << kUsage;
      return 2;
    }
  }

  // The server's threads inherit this mask, so the signals reach only sigwait below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tellovant::emulator::EmulatorServer server(options);
  try {
    server.start();
  } catch (const std::exception& e) {
    std::cerr << "tellovant-emulator: " << e.what() << "\n";
    return 1;
  }
  std::cout << server.baseUrl() << std::endl;

  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}

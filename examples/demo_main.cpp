// tellovant-demo: the sample app's walk through every capability of the library, against a fresh
// emulator in this process and app containers in a temporary folder.
//   tellovant-demo [--keep]
// The emulator listens where the build's testing API host points (TV_API_TESTING_HOST, which must be
// a loopback address with a port; `./do demo` configures it). With --keep it goes on serving after the
// walk until the process is stopped. Exits 0 only when every step did what it should.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "examples/emulator_world.h"
#include "examples/sample_walk.h"
#include "hostkit/main_queue.h"

#ifndef TV_DEMO_SERVER
#define TV_DEMO_SERVER ""
#endif

namespace {

constexpr const char* kUsage = "usage: tellovant-demo [--keep]\n";

// "127.0.0.1:8642" -> host and port.
bool parseServer(std::string_view text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  host = std::string(text.substr(0, colon));
  const auto digits = text.substr(colon + 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  return error == std::errc() && end == digits.data() + digits.size() && port > 0 && port <= 65535 &&
         (host == "127.0.0.1" || host == "localhost");
}

// A new folder below the system's temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tellovant-demo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--keep") {
      keep = true;
    } else {
      std::cerr << (argument == "--help" || argument == "-h" ? "" : "tellovant-demo: unknown option\n") << kUsage;
      return argument == "--help" || argument == "-h" ? 0 : 2;
    }
  }
  std::string host;
  int port = 0;
  if (!parseServer(TV_DEMO_SERVER, host, port)) {
    std::cerr << "tellovant-demo: this build's testing API host is \"" << TV_DEMO_SERVER
              << "\"; configure it with -DTV_API_TESTING_HOST=127.0.0.1:PORT (./do demo does)\n";
    return 2;
  }

  // With --keep the process waits for these signals at the end; every thread started from here on
  // leaves them to that wait.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  if (keep) pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  tellovant::hostkit::MainQueue::main().bindToCurrentThread();
  bool walked = false;
  try {
    TemporaryFolder folder;
    tellovant::sample::EmulatorWorld world(host, port);
    walked = tellovant::sample::runSampleWalk(world, folder.path().string(), std::cout);
    if (keep) {
      std::cout << "\nThe emulator keeps running at " << world.server().baseUrl() << " (API "
                << world.server().sdkUrl() << ", app ids \"" << world.appId() << "\" and \""
                << tellovant::emulator::EmulatorServer::kDefaultAppId << "\").\n"
                << "Stop it with Ctrl-C, or: kill " << ::getpid() << "\n"
                << std::flush;
      int received = 0;
      sigwait(&stopSignals, &received);
      std::cout << "Emulator stopped.\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "tellovant-demo: " << e.what() << "\n";
    if (std::string_view(e.what()).find("bind") != std::string_view::npos) {
      std::cerr << "Is another emulator (./do demo --keep) still running on port " << port
                << "? Stop it, or choose another port: TV_DEMO_PORT=N ./do demo\n";
    }
    return 1;
  }
  return walked ? 0 : 1;
}

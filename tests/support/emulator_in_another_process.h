// An emulator serving from a process of its own, for tests that fork. A process forked while the
// emulator's threads run in it inherits whatever lock one of them held at that moment (the sanitizer's
// allocator takes some on every allocation) with nobody left to release it, and its child may wait on
// it for ever. The emulator's process is forked while this one has no thread besides the caller's, so
// make it before anything starts a thread. It serves until this object is destroyed.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "tests/support/started_emulator.h"

namespace tellovant::test_support {

class EmulatorInAnotherProcess {
 public:
  // What the test sets up in the emulator before the first request (media to serve, say); the
  // returned texts (their URLs) come back through prepared(). Each text is one line.
  using Preparation = std::function<std::vector<std::string>(emulator::EmulatorServer&)>;

  explicit EmulatorInAnotherProcess(const Preparation& prepare = {}) {
    int toTest[2];
    int toEmulator[2];
    if (::pipe(toTest) != 0 || ::pipe(toEmulator) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(toTest[0]);
      ::close(toEmulator[1]);
      serve(prepare, toTest[1], toEmulator[0]);  // never returns
    }
    ::close(toTest[1]);
    ::close(toEmulator[0]);
    stop_ = toEmulator[1];
    std::vector<std::string> lines;
    const bool started = readLines(toTest[0], lines);
    ::close(toTest[0]);
    if (!started || lines.empty()) {
      stopAndWait();
      throw std::runtime_error("the emulator's process did not start");
    }
    port_ = std::stoi(lines.front());
    prepared_.assign(lines.begin() + 1, lines.end());
  }

  ~EmulatorInAnotherProcess() { stopAndWait(); }
  EmulatorInAnotherProcess(const EmulatorInAnotherProcess&) = delete;
  EmulatorInAnotherProcess& operator=(const EmulatorInAnotherProcess&) = delete;

  int port() const { return port_; }
  const std::vector<std::string>& prepared() const { return prepared_; }

 private:
  static constexpr auto kStartLimit = std::chrono::minutes(2);

  // The emulator's process: starts it, reports its port and what `prepare` returned, one per line,
  // then serves until the test's process closes `stop` (or ends), and ends without running any of the
  // test program's exit work.
  [[noreturn]] static void serve(const Preparation& prepare, int report, int stop) {
    int status = 1;
    try {
      StartedEmulator server;
      std::string text = std::to_string(server.port()) + "\n";
      if (prepare) {
        for (const auto& line : prepare(server)) text += line + "\n";
      }
      text += "\n";  // the end of the report
      if (::write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
        ::close(report);
        char ignored = 0;
        while (::read(stop, &ignored, 1) > 0) {
        }
        server.stop();
        status = 0;
      }
    } catch (...) {
    }
    ::_exit(status);
  }

  // Reads lines up to an empty one; false when the emulator's process ended first or took longer than
  // kStartLimit.
  static bool readLines(int fd, std::vector<std::string>& lines) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string pending;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[256];
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got <= 0) return false;
      pending.append(chunk, static_cast<size_t>(got));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line.empty()) return true;
        lines.push_back(std::move(line));
      }
    }
  }

  void stopAndWait() {
    if (stop_ >= 0) ::close(stop_);
    stop_ = -1;
    if (pid_ <= 0) return;
    // It stops within moments of the pipe's end; one that does not is ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int stop_ = -1;
  int port_ = 0;
  std::vector<std::string> prepared_;
};

}  // namespace tellovant::test_support

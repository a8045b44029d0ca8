/*
 * Each message is given its prefix on the calling thread, then goes either to the installed sink
 * or to standard error. The sink is the only state that changes, and its lock is held just long
 * enough to copy or swap it.
 */
#include "hostkit/system_log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <utility>

namespace tellovant::hostkit {

namespace {

struct State {
  std::mutex lock;
  SystemLog::Sink sink;  // guarded by lock; empty: the standard error stream
};

State& state() {
  static auto& instance = *new State();  // never destroyed: any thread may log while the process exits
  return instance;
}

std::string processName() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "unknown" : name;
}

std::string prefix() {
  // Read once, at the first message; a later change of the process name does not show.
  static const auto& name = *new std::string(processName());
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The part below a second: 1700000000123 ms gives 123, padded to three digits below.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  char text[96];
  std::snprintf(text, sizeof text, "%s.%03lld ", stamp, static_cast<long long>(millis));
  return text + name + "[" + std::to_string(::getpid()) + ":" + std::to_string(::syscall(SYS_gettid)) + "] ";
}

}  // namespace

void SystemLog::log(std::string_view message) {
  std::string line = prefix();
  line.append(message);
  Sink sink;
  {
    std::lock_guard hold(state().lock);
    // The copy is called without the lock, so a sink may itself log or call setSink without
    // deadlocking.
    sink = state().sink;
  }
  if (sink) {
    sink(line);
    return;
  }
  line += '\n';
  // One write per line, so lines of several threads never interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

SystemLog::Sink SystemLog::setSink(Sink sink) {
  std::lock_guard hold(state().lock);
  // A thread that copied the old sink just before this may still call it after setSink returns.
  return std::exchange(state().sink, std::move(sink));
}

}  // namespace tellovant::hostkit

// The stand-in for the platform's system log: each message becomes one line, prefixed as the system log
// prefixes it (local date and time with milliseconds, the process name, its process and thread ids),
// written whole to the standard error stream. A test can route the lines elsewhere. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tellovant::hostkit {

class SystemLog {
 public:
  // Receives each whole line, prefix included, without the line feed.
  using Sink = std::function<void(const std::string& line)>;

  SystemLog() = delete;

  // Writes "<yyyy-MM-dd HH:mm:ss.SSS> <process>[<pid>:<tid>] <message>" as one line.
  static void log(std::string_view message);
  // Sends the lines to `sink` from now on (an empty one restores the standard error stream) and returns
  // the sink used before.
  static Sink setSink(Sink sink);
};

}  // namespace tellovant::hostkit

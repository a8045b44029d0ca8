// The end of the process as the library's background threads see it. Those threads are detached and
// a call in flight is not interrupted, so they may still run while the exit handlers run: what they
// read is never destroyed (function-local statics are `*new` holders), and once exit has begun the
// executors start no further task (they check hasBegun() before each one and leave it undone, so the
// exit handlers and what they tear down are never raced by new work). Thread-safe.
#pragma once

namespace tellovant::sdk::internal::core::util {

class ProcessExit {
 public:
  ProcessExit() = delete;

  // Once per process: registers the exit handler that marks the start of exit, and asks the crypto
  // library to keep its state until the process ends instead of freeing it in an exit handler of its own.
  // That request only holds when it comes first: where the crypto library was initialised already (the
  // TLS library does so as it is loaded), its handler stays registered and frees its state under calls
  // still in flight. Call before a background thread starts; later calls cost one check.
  static void watch();
  // Whether the process has begun to exit: the handler registered by watch() has run.
  static bool hasBegun();
};

}  // namespace tellovant::sdk::internal::core::util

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
  // That request only holds when it comes first: where the crypto library was initialised already, its
  // handler stays registered and runs after this one, freeing its state; CryptoCall keeps the library's
  // threads off it by then. Call before a background thread starts; later calls cost one check.
  static void watch();
  // Whether the process has begun to exit: the handler registered by watch() has run.
  static bool hasBegun();

  // Held across each call into the crypto library (a digest, a step of a TLS transfer; never across a
  // wait on the network). When exit begins, the exit handler waits for the calls open at that moment to
  // end, for kOpenCallsLimit at most, so that the crypto library's own handler, which runs later, frees
  // nothing under them. A call that would start once exit has begun, on any thread but the exiting one,
  // waits for the process to end instead: that thread never runs again. Calls nest. Raises nothing.
  class CryptoCall {
   public:
    CryptoCall();
    ~CryptoCall();
    CryptoCall(const CryptoCall&) = delete;
    CryptoCall& operator=(const CryptoCall&) = delete;
  };

  // How many threads are in a crypto call now. In a child made by fork, only the forking thread's count.
  static int openCryptoCalls();

  // How long exit waits for open crypto calls; each takes far less.
  static constexpr int kOpenCallsLimitMillis = 2000;
};

}  // namespace tellovant::sdk::internal::core::util

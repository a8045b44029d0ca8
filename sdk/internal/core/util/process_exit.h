// The end of the process as the library's background threads see it. Those threads are detached and
// a call in flight is not interrupted, so they may still run while the exit handlers run: what they
// read is never destroyed (function-local statics are `*new` holders), and once exit has begun the
// executors start no further task (they check hasBegun() before each one and leave it undone, so the
// exit handlers and what they tear down are never raced by new work). Thread-safe.
//
// Only the library's own threads (its pools, executors and queues, which nobody joins) are ever stopped
// for good. A host's thread that calls the library while the process exits, as one its exit handlers
// join would, is never held: a crypto call it would start then is refused, and its caller fails as on
// any transport or library error. So is any crypto call that would start once the crypto library has
// freed its state, on any thread, whatever the library knew of the exit.
#pragma once

#include <atomic>
#include <mutex>

namespace tellovant::sdk::internal::core::util {

class ProcessExit {
 public:
  ProcessExit() = delete;

  // Registers, once per process, the exit handler that marks the start of exit; it runs before the exit
  // handlers registered earlier and after those registered later (where this comes during the exit,
  // right after the exit handler running then). Then asks the crypto library to keep its state until
  // the process ends instead of freeing it in an exit handler of its own, as a crypto call (refused, it
  // is left to the next admitted one; every admitted CryptoCall makes sure it was made). That request
  // only holds when it comes first: where the crypto library was initialised already, its handler stays
  // registered and runs after this one, freeing its state; CryptoCall keeps every thread off it by then.
  // Call before a background thread starts; later calls cost one check. Stops no thread.
  static void watch();
  // Whether the process has begun to exit: the handler registered by watch() has run.
  static bool hasBegun();

  // Marks the calling thread as one of the library's own, which nobody joins: once exit has begun it
  // stops for good at its next CryptoCall. Called first thing on each such thread.
  static void markLibraryThread();

  // Held across each call into the crypto library (a digest, a step of a TLS transfer; never across a
  // wait on the network). When exit begins, the exit handler waits for the calls open at that moment to
  // end, so that the crypto library's own handler, which runs later, frees nothing under them; but for
  // kOpenCallsLimitMillis at most: a call still open then goes on while the crypto library frees its
  // state under it. Once exit has begun, a call that would start is admitted on the exiting thread
  // until the crypto library has freed its state, and refused there from then on; on a library thread
  // it never starts (the thread sleeps until the process ends); on any other thread it is refused at
  // once. Before that, and on any thread, a call that would start once the crypto library has freed
  // its state (in its exit handler, which may run before the library's when the library's first use
  // comes late, or in a cleanup the host called) is refused: with kExitingMessage when the calling
  // thread runs the exit handlers, else with kCleanedUpMessage. A refused caller calls nothing of the
  // crypto library and fails. Calls nest: an inner call of an admitted one is admitted. Raises
  // nothing.
  class CryptoCall {
   public:
    CryptoCall() : CryptoCall(true) {}
    // With `callsCrypto` false, a point where the library stops its own threads as at a crypto call,
    // where the caller calls nothing of the crypto library (a plain transfer's step, the closing of its
    // connection): a library thread stops there for good once exit has begun, any other is admitted
    // and counted nowhere.
    explicit CryptoCall(bool callsCrypto);
    ~CryptoCall();
    CryptoCall(const CryptoCall&) = delete;
    CryptoCall& operator=(const CryptoCall&) = delete;

    // Whether the caller may call into the crypto library.
    bool admitted() const { return admitted_; }
    // Why the call was refused, as the message of the failure it ends in (kExitingMessage or
    // kCleanedUpMessage); null when it was admitted.
    const char* refusal() const { return refusal_; }

   private:
    bool admitted_ = false;
    bool counted_ = false;
    const char* refusal_ = nullptr;
  };

  // A set-up that must run once per process and calls the crypto library, such as libcurl's
  // process-wide set-up, which sets the crypto library up with options of its own. It runs as a
  // CryptoCall: the exit handler waits for it, and where that call is refused the set-up is not made
  // and is left to a later caller. Constant-initialised and trivially destroyed: keep it in static
  // storage. Thread-safe.
  class OneTimeSetUp {
   public:
    constexpr OneTimeSetUp() = default;
    OneTimeSetUp(const OneTimeSetUp&) = delete;
    OneTimeSetUp& operator=(const OneTimeSetUp&) = delete;

    // Runs `setUp` unless it has run; a caller that comes while another thread runs it waits for it to
    // end. Returns null once it has run (here or before), else the refusal (CryptoCall::refusal). Once
    // it has run, costs one check.
    const char* run(void (*setUp)());

   private:
    std::atomic<bool> done_{false};
    std::once_flag once_;
  };

  // The messages of the failure a refused call ends in: once the process has begun to exit, and once
  // the host cleaned the crypto library up itself.
  static constexpr const char* kExitingMessage = "The process is exiting";
  static constexpr const char* kCleanedUpMessage = "The crypto library was cleaned up";

  // How many threads are in a crypto call now. In a child made by fork, only the forking thread's count.
  static int openCryptoCalls();

  // How long exit waits at most for the crypto calls open when it begins. Each takes far less, unless
  // the machine is starved; one still open after that runs on while the crypto library frees its state
  // under it, and may read freed memory and crash the process.
  static constexpr int kOpenCallsLimitMillis = 2000;
};

}  // namespace tellovant::sdk::internal::core::util

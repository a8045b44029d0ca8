#include "sdk/internal/core/util/process_exit.h"

#include <openssl/crypto.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace tellovant::sdk::internal::core::util {

namespace {

// Constant-initialised and trivially destroyed: readable at any point of the exit. The flag and the
// count are read and written in sequential order: a call either sees the flag, or is counted before
// the exit handler reads the count.
std::atomic<bool> exitBegun{false};
std::atomic<int> cryptoCallsOpen{0};
std::atomic<std::thread::id> exitingThread{};
thread_local int cryptoCallDepth = 0;
thread_local bool libraryThread = false;

// In a child made by fork only the forking thread goes on: the calls other threads had open stay open
// in the count for ever, and would hold the child's exit up for the whole limit.
void forgetOtherThreadsCalls() { cryptoCallsOpen.store(cryptoCallDepth > 0 ? 1 : 0); }

// Once exit has begun, on a library thread other than the exiting one (the process ends with that one):
// never returns, the thread sleeps until the process ends.
void stopLibraryThreadIfExiting() {
  if (!libraryThread || !exitBegun.load() || exitingThread.load() == std::this_thread::get_id()) return;
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Whether the crypto library has begun to free its state (its cleanup, in an exit handler of its own or
// called by the host). Its set-up call with no option asked for sets nothing up and takes no lock: it
// reads the flag its cleanup sets before freeing anything, and fails at once when it is set, touching
// nothing that was freed; while it is not set, it reads which options were set up (a lock-free atomic
// load) and succeeds. So any thread may ask, even while another runs the cleanup, for a few
// nanoseconds.
bool cryptoStateFreed() { return OPENSSL_init_crypto(0, nullptr) == 0; }

// Whether the calling thread runs the process's exit handlers: the C library's exit() is among its
// callers. Asked only when a refused call's thread was not marked as the exiting one, since the
// library's exit handler may not have run yet: it is registered on the library's first use, which may
// come during the exit itself, after the crypto library's handler.
bool callerInsideExit() {
  std::vector<void*> frames(128);
  int depth = 0;
  while ((depth = ::backtrace(frames.data(), static_cast<int>(frames.size()))) == static_cast<int>(frames.size()) &&
         frames.size() < 65536) {
    frames.resize(2 * frames.size());
  }
  for (int frame = 0; frame < depth; ++frame) {
    // A return address; the call it returns from lies just before it.
    Dl_info symbol{};
    if (::dladdr(static_cast<char*>(frames[frame]) - 1, &symbol) != 0 && symbol.dli_sname != nullptr &&
        std::strcmp(symbol.dli_sname, "exit") == 0) {
      return true;
    }
  }
  return false;
}

// The exit handler: marks the start of exit, then waits for the crypto calls open now to end, but for
// kOpenCallsLimitMillis at most; one still open after that runs on while the crypto library's own
// handler, which runs later, frees its state.
void markExitBegun() {
  exitingThread.store(std::this_thread::get_id());
  exitBegun.store(true);
  const auto limit = std::chrono::milliseconds(ProcessExit::kOpenCallsLimitMillis);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (cryptoCallsOpen.load() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Registers the exit handler, once; calls nothing of the crypto library. Comes before any crypto call
// is counted, so that the handler that waits for the call is registered by then. Registered during the
// exit, the handler runs right after the exit handler running then.
void registerExitHandler() {
  static const bool registered =
      ::pthread_atfork(nullptr, nullptr, forgetOtherThreadsCalls) == 0 && std::atexit(markExitBegun) == 0;
  (void)registered;
}

// Set once the crypto library was asked to keep its state (see ProcessExit::watch).
std::atomic<bool> cryptoStateKept{false};

// Counts the calling thread into the open crypto calls and answers whether it may start one: null when
// it may (it must then leave()), else the refusal. Stops no thread.
const char* enter() {
  registerExitHandler();
  cryptoCallsOpen.fetch_add(1);
  // Once exit has begun, refused on any other thread than the exiting one: the crypto library may be
  // freed under it at any moment now. The exiting thread runs the exit handlers itself, so the crypto
  // library's cannot start during a call it has open. On any thread, refused once the crypto library
  // has freed its state, whether or not this library saw the exit begin: its exit handler runs before
  // the crypto library's only when registered after it, and the host may clean the crypto library up
  // itself.
  const bool exiting = exitBegun.load();
  if ((exiting && exitingThread.load() != std::this_thread::get_id()) || cryptoStateFreed()) {
    cryptoCallsOpen.fetch_sub(1);
    return exiting || callerInsideExit() ? ProcessExit::kExitingMessage : ProcessExit::kCleanedUpMessage;
  }
  // The first admitted call asks the crypto library to keep its state until the process ends. That
  // request sets the crypto library up when nothing did before, so it is a crypto call of its own.
  if (!cryptoStateKept.load()) {
    static std::once_flag keepState;
    std::call_once(keepState, [] {
      OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
      cryptoStateKept.store(true);
    });
  }
  return nullptr;
}

void leave() { cryptoCallsOpen.fetch_sub(1); }

}  // namespace

void ProcessExit::watch() {
  registerExitHandler();
  if (!cryptoStateKept.load() && enter() == nullptr) leave();
}

bool ProcessExit::hasBegun() { return exitBegun.load(std::memory_order_acquire); }

int ProcessExit::openCryptoCalls() { return cryptoCallsOpen.load(); }

void ProcessExit::markLibraryThread() { libraryThread = true; }

ProcessExit::CryptoCall::CryptoCall(bool callsCrypto) {
  if (!callsCrypto) {
    stopLibraryThreadIfExiting();
    admitted_ = true;
    return;
  }
  // An inner call of a thread is covered by its outer one, which the exit handler waits for.
  if (cryptoCallDepth > 0) {
    ++cryptoCallDepth;
    admitted_ = counted_ = true;
    return;
  }
  refusal_ = enter();
  if (refusal_ != nullptr) {
    stopLibraryThreadIfExiting();
    return;
  }
  cryptoCallDepth = 1;
  admitted_ = counted_ = true;
}

ProcessExit::CryptoCall::~CryptoCall() {
  if (counted_ && --cryptoCallDepth == 0) leave();
}

const char* ProcessExit::OneTimeSetUp::run(void (*setUp)()) {
  if (done_.load(std::memory_order_acquire)) return nullptr;
  const CryptoCall call;
  if (!call.admitted()) return call.refusal();
  std::call_once(once_, [this, setUp] {
    setUp();
    done_.store(true, std::memory_order_release);
  });
  return nullptr;
}

}  // namespace tellovant::sdk::internal::core::util

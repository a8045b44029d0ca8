#include "sdk/internal/core/util/process_exit.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cstdlib>

namespace tellovant::sdk::internal::core::util {

namespace {

// Constant-initialised and trivially destroyed: readable at any point of the exit.
std::atomic<bool> exitBegun{false};

void markExitBegun() { exitBegun.store(true, std::memory_order_release); }

}  // namespace

void ProcessExit::watch() {
  static const bool watching = [] {
    // Without an exit handler of its own, the crypto library's state lives as long as the process. When
    // something else initialised it first, its handler is registered already and this changes nothing.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return std::atexit(markExitBegun) == 0;
  }();
  (void)watching;
}

bool ProcessExit::hasBegun() { return exitBegun.load(std::memory_order_acquire); }

}  // namespace tellovant::sdk::internal::core::util

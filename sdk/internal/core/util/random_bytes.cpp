#include "sdk/internal/core/util/random_bytes.h"

#include <openssl/rand.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::sdk::internal::core::util {

namespace {

// Counts the forks of this process's line: a child sees a count its blocks were not filled under.
std::atomic<uint64_t> forkGeneration{0};

void countForks() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    if (pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1, std::memory_order_relaxed); }) != 0) {
      throw exception::RuntimeException(std::string("Could not watch for forks of the process"));
    }
  });
}

void drawFromSource(std::span<uint8_t> out) {
  ProcessExit::watch();
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw exception::RuntimeException(std::string("The random source failed"));
  }
}

struct Block {
  std::array<uint8_t, RandomBytes::BLOCK_BYTES> bytes{};
  size_t used = RandomBytes::BLOCK_BYTES;  // nothing left until the first fill
  uint64_t generation = 0;
};

thread_local Block block;

}  // namespace

void RandomBytes::fill(std::span<uint8_t> out) {
  if (out.size() > BLOCK_BYTES / 4) {
    drawFromSource(out);
    return;
  }
  const uint64_t generation = forkGeneration.load(std::memory_order_relaxed);
  if (block.used + out.size() > BLOCK_BYTES || block.generation != generation) {
    countForks();  // before the first block exists, so no child can inherit one unnoticed
    drawFromSource(block.bytes);
    block.used = 0;
    block.generation = generation;
  }
  std::copy_n(block.bytes.begin() + static_cast<std::ptrdiff_t>(block.used), out.size(), out.begin());
  // Handed-out bytes are not left behind in the block.
  std::fill_n(block.bytes.begin() + static_cast<std::ptrdiff_t>(block.used), out.size(), uint8_t{0});
  block.used += out.size();
}

}  // namespace tellovant::sdk::internal::core::util

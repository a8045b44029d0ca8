#include "sdk/internal/core/util/random_bytes.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/fork_generation.h"

namespace tellovant::sdk::internal::core::util {

namespace {

// The kernel's source: it keeps no state in the process, so a draw is safe at any moment, even while
// the process exits.
void drawFromSource(std::span<uint8_t> out) {
  while (!out.empty()) {
    const ssize_t got = ::getrandom(out.data(), out.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw exception::RuntimeException("The random source failed: " + std::string(std::strerror(errno)));
    out = out.subspan(static_cast<size_t>(got));
  }
}

struct Block {
  std::array<uint8_t, RandomBytes::BLOCK_BYTES> bytes{};
  size_t used = RandomBytes::BLOCK_BYTES;  // nothing left until the first fill
  uint64_t generation = 0;  // the ForkGeneration it was filled in
};

thread_local Block block;

}  // namespace

void RandomBytes::fill(std::span<uint8_t> out) {
  if (out.size() > BLOCK_BYTES / 4) {
    drawFromSource(out);
    return;
  }
  // Read before the first block is filled, so that no child can inherit one unnoticed.
  const uint64_t generation = ForkGeneration::current();
  if (block.used + out.size() > BLOCK_BYTES || block.generation != generation) {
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

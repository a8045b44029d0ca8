// Bytes from the kernel's cryptographic random source, drawn in blocks: each thread keeps a block of
// BLOCK_BYTES and hands out from it, so a small draw costs a copy instead of a call into the source.
// A child process made by fork never hands out the bytes its parent had drawn: the first draw after a
// fork fills a new block.
//
// Thread-safety: safe from any thread; each thread draws from its own block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tellovant::sdk::internal::core::util {

class RandomBytes {
 public:
  static constexpr size_t BLOCK_BYTES = 4096;

  RandomBytes() = delete;

  // Fills `out` with random bytes. Raises RuntimeException when the source fails.
  static void fill(std::span<uint8_t> out);
};

}  // namespace tellovant::sdk::internal::core::util

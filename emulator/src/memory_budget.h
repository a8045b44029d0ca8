// What the emulator's connections may hold: one budget of memory for all of them, and a count of the
// bytes they keep in files. A holder counts what it holds in a Share, given back when it goes. Nobody
// waits for memory: what does not fit goes to a file, or is refused. Tallies are thread-safe; a Share
// belongs to its holder.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

namespace tellovant::emulator {

// Bytes held, within a limit, and the most they came to.
class Tally {
 public:
  explicit Tally(std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) : limit_(limit) {}

  // Adds `bytes` when they fit within the limit beside what is held, or whatever the limit when
  // `always`; whether they were added.
  bool add(std::uint64_t bytes, bool always = false) {
    std::uint64_t held = held_.load(std::memory_order_relaxed);
    do {
      if (!always && bytes > limit_ - std::min(held, limit_)) return false;
    } while (!held_.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    for (std::uint64_t peak = peak_.load(std::memory_order_relaxed);
         held + bytes > peak && !peak_.compare_exchange_weak(peak, held + bytes, std::memory_order_relaxed);) {
    }
    return true;
  }
  void remove(std::uint64_t bytes) { held_.fetch_sub(bytes, std::memory_order_relaxed); }
  std::uint64_t held() const { return held_.load(std::memory_order_relaxed); }
  std::uint64_t peak() const { return peak_.load(std::memory_order_relaxed); }

 private:
  const std::uint64_t limit_;
  std::atomic<std::uint64_t> held_{0};
  std::atomic<std::uint64_t> peak_{0};
};

// What one holder counts in a tally, removed from it when the holder goes. Move-only.
class Share {
 public:
  Share() = default;
  explicit Share(Tally& tally) : tally_(&tally) {}
  Share(Share&& other) noexcept : tally_(other.tally_), bytes_(std::exchange(other.bytes_, 0)) {}
  Share& operator=(Share&& other) noexcept {
    if (this != &other) {
      release();
      tally_ = other.tally_;
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  ~Share() { release(); }

  // Counts `bytes` in place of what it counted; false, counting as before, when that would pass the
  // tally's limit (unless `always`).
  bool set(std::uint64_t bytes, bool always = false) {
    if (bytes > bytes_ && !tally_->add(bytes - bytes_, always)) return false;
    if (bytes < bytes_) tally_->remove(bytes_ - bytes);
    bytes_ = bytes;
    return true;
  }
  void release() {
    if (tally_ != nullptr) set(0);
  }

 private:
  Tally* tally_ = nullptr;
  std::uint64_t bytes_ = 0;
};

// What the server counts of what connections hold: the memory under the budget and the bytes in its
// files, with where the files are made and how much of a body or reply a connection keeps in memory.
struct Holdings {
  Tally memory;
  Tally spooled;
  const std::filesystem::path folder;
  const std::size_t connectionBytes;
};

// The heap bytes a string's buffer takes (none while its characters fit in the string itself).
inline std::size_t heapBytes(const std::string& text) {
  static const std::size_t inPlace = std::string().capacity();
  return text.capacity() > inPlace ? text.capacity() : 0;
}

}  // namespace tellovant::emulator

// Small helpers the whole platform layer uses to call back the host's and the core's blocks: the null
// test that every such call makes first, and the hop onto the main thread. Thread-safe.
#pragma once

#include <functional>

namespace tellovant::ios {

class TellovantUtils {
 public:
  TellovantUtils() = delete;

  // Whether `block` can be called (is not empty); a place that would call an empty block skips it.
  template <class Signature>
  static bool isValidBlock(const std::function<Signature>& block) {
    return static_cast<bool>(block);
  }
};

// Runs `block` on the main thread: at once, before returning, when called there; otherwise queued on
// the main queue without waiting. An empty block does nothing.
void runOnMainThread(std::function<void()> block);

}  // namespace tellovant::ios

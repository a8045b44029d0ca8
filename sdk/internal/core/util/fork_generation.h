// Tells a process made by fork from the process it was forked from, so that state a child inherits
// (kept connections, the books of threads that did not come along, locks those threads may hold) is
// recognised on its next use and left alone. The generation counts the forks on this process's line:
// state tagged with another generation than the current one belongs to an ancestor.
//
// Thread-safe. The fork itself only counts (in the child, where little else is safe), and takes no
// lock; each owner puts its inherited state aside on that state's next use.
#pragma once

#include <cstdint>

namespace tellovant::sdk::internal::core::util {

class ForkGeneration {
 public:
  ForkGeneration() = delete;

  // This process's generation. The first call starts watching for forks: state tagged before it
  // cannot tell a child from its parent, so owners read it before their first piece of state exists.
  // Raises RuntimeException when the process does not let forks be watched.
  static uint64_t current();

  // Keeps `inherited`, an allocation that belongs to an ancestor's state, untouched for the rest of
  // the process: not used, not freed, and still referenced, so leak checks pass it over. Freeing could
  // act for the ancestor (closing a kept connection writes its ending to the socket both share) or meet
  // a lock held by a thread that does not exist here. Null is ignored. Lock-free.
  static void abandon(const void* inherited) noexcept;
};

}  // namespace tellovant::sdk::internal::core::util

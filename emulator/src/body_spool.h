// Where a body that a route takes whole goes as it arrives, and where a reply waits to be sent: in
// memory while it fits in a connection's share (Holdings::connectionBytes) and the budget, else in a
// file of the server's folder that has no name, so that it goes with its last holder. A spool belongs
// to one thread at a time: the event loop while its body arrives (the turns of reading bound what it
// writes to a share at a time), then the handler's thread that takes the body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "emulator/src/http_server.h"
#include "emulator/src/memory_budget.h"

namespace tellovant::emulator {

class BodySpool {
 public:
  explicit BodySpool(Holdings& holdings)
      : holdings_(holdings), memory_(holdings.memory), spooled_(holdings.spooled) {}
  ~BodySpool() { clear(); }
  BodySpool(const BodySpool&) = delete;
  BodySpool& operator=(const BodySpool&) = delete;

  // Adds `bytes`: to the buffer in memory, whose growth is charged, or to the file once they go past
  // the share or the budget. False when they cannot be stored, with the reason in failure().
  bool append(std::string_view bytes);
  // Hands the body over (what it holds is no longer counted) and starts again empty.
  RequestBody take();
  // Drops what was gathered.
  void clear();

  // Why the body could not be stored, or "".
  const std::string& failure() const { return failure_; }
  bool inFile() const { return file_ >= 0; }

 private:
  // Gives the buffer room for `needed` bytes within the share, doubling it, both buffers charged while
  // the bytes move; false when the budget cannot take it.
  bool grow(std::size_t needed);
  bool moveToFile();
  bool failed(const char* what, int error);

  Holdings& holdings_;
  // The body's bytes while it is in memory, or its file and its size.
  std::string buffer_;
  Share memory_;
  int file_ = -1;
  std::uint64_t size_ = 0;
  Share spooled_;
  std::string failure_;
};

// A reply ready to go out, with what its body holds: memory under the budget, or a file of the server's.
struct OutgoingReply {
  HttpReply reply;
  Share memory;
  Share spooled;
};

// Readies `reply` to go out: its body stays in memory when it fits in a connection's share and the
// budget, else it goes to a file (kept in memory past the budget when the file cannot be written).
OutgoingReply outgoing(HttpReply reply, Holdings& holdings);

}  // namespace tellovant::emulator

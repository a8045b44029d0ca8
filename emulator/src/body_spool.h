// Where a body that a route takes whole goes as it arrives, and where a reply waits to be sent: in
// memory while it fits in a connection's share (Holdings::connectionBytes) and the budget, else in a
// file of the server's folder that has no name, so that it goes with its last holder. A spool belongs
// to one thread at a time: the event loop while its body is within its share, a writer thread while
// its further bytes are written a share at a time, then the handler's thread that takes the body.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "emulator/src/file_io.h"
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
  bool append(std::string_view bytes) {
    if (!failure_.empty()) return false;
    if (file_ < 0) {
      const std::size_t needed = buffer_.size() + bytes.size();
      if (needed <= buffer_.capacity() || (needed <= holdings_.connectionBytes && grow(needed))) {
        buffer_.append(bytes);
        return true;
      }
      if (!moveToFile()) return false;
    }
    if (const int error = writeAt(file_, bytes, size_)) return failed("cannot write its file", error);
    size_ += bytes.size();
    spooled_.set(size_);
    return true;
  }

  // Hands the body over (what it holds is no longer counted) and starts again empty.
  RequestBody take() {
    RequestBody body = file_ >= 0 ? RequestBody(std::make_shared<const FileContent>(std::exchange(file_, -1), size_))
                                  : RequestBody(std::move(buffer_));
    clear();
    return body;
  }

  // Drops what was gathered.
  void clear() {
    std::string().swap(buffer_);
    if (file_ >= 0) ::close(std::exchange(file_, -1));
    size_ = 0;
    memory_.set(0);
    spooled_.set(0);
    failure_.clear();
  }

  // Why the body could not be stored, or "".
  const std::string& failure() const { return failure_; }

 private:
  // Gives the buffer room for `needed` bytes within the share, doubling it, both buffers charged while
  // the bytes move; false when the budget cannot take it.
  bool grow(std::size_t needed) {
    const std::size_t size =
        std::min(holdings_.connectionBytes, std::max(needed, 2 * std::max(buffer_.capacity(), std::size_t{64})));
    if (!memory_.set(heapBytes(buffer_) + size)) return false;
    std::string grown;
    grown.reserve(size);
    grown.append(buffer_);
    buffer_.swap(grown);
    std::string().swap(grown);
    memory_.set(heapBytes(buffer_));
    return true;
  }

  bool moveToFile() {
    file_ = openUnnamedFile(holdings_.folder);
    if (file_ < 0) return failed("cannot make its file", errno);
    if (const int error = writeAt(file_, buffer_, 0)) return failed("cannot write its file", error);
    size_ = buffer_.size();
    spooled_.set(size_);
    std::string().swap(buffer_);
    memory_.set(0);
    return true;
  }

  bool failed(const char* what, int error) {
    failure_ = std::string(what) + ": " + std::strerror(error);
    return false;
  }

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
inline OutgoingReply outgoing(HttpReply reply, Holdings& holdings) {
  OutgoingReply out{std::move(reply), Share(holdings.memory), Share(holdings.spooled)};
  std::string& body = out.reply.body;
  if (out.reply.file) std::string().swap(body);
  if (body.empty()) return out;
  if (body.size() <= holdings.connectionBytes && out.memory.set(heapBytes(body))) return out;
  try {
    out.reply.file = FileContent::spool(holdings.folder, body);
    out.spooled.set(body.size());
    std::string().swap(body);
  } catch (const std::system_error&) {
    out.memory.set(heapBytes(body), /*always=*/true);
  }
  return out;
}

}  // namespace tellovant::emulator

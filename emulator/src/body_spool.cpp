/*
 * Gathers a body piece by piece, first in a buffer and then, once that may not grow, in a file
 * that takes all further bytes until the spool is emptied. Each step keeps the charges for memory
 * and file bytes in line with what is held. Replies get the same choice in one step, since their
 * size is known.
 */
#include "emulator/src/body_spool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace tellovant::emulator {

bool BodySpool::append(std::string_view bytes) {
  if (!failure_.empty()) return false;
  if (file_ < 0) {
    const std::size_t needed = buffer_.size() + bytes.size();
    if (needed <= buffer_.capacity() || (needed <= holdings_.connectionBytes && grow(needed))) {
      buffer_.append(bytes);
      return true;
    }
    // With a share of 65536, 60000 buffered bytes and 10000 more, the move writes the 60000 at
    // offset 0 and the write below puts the 10000 at offset 60000.
    if (!moveToFile()) return false;
  }
  if (const int error = writeAt(file_, bytes, size_)) return failed("cannot write its file", error);
  size_ += bytes.size();
  spooled_.set(size_);
  return true;
}

RequestBody BodySpool::take() {
  // The exchange takes the descriptor out of the spool, so that clear() below does not close the
  // file the body now reads from.
  RequestBody body = file_ >= 0 ? RequestBody(std::make_shared<const FileContent>(std::exchange(file_, -1), size_))
                                : RequestBody(std::move(buffer_));
  clear();
  return body;
}

void BodySpool::clear() {
  std::string().swap(buffer_);
  if (file_ >= 0) ::close(std::exchange(file_, -1));
  size_ = 0;
  memory_.set(0);
  spooled_.set(0);
  failure_.clear();
}

bool BodySpool::grow(std::size_t needed) {
  // A need of 100 bytes in an empty buffer asks for 128. With a share of 65536, a capacity of
  // 40000 asks for 65536, not 80000; append has checked that the need itself fits the share.
  const std::size_t size =
      std::min(holdings_.connectionBytes, std::max(needed, 2 * std::max(buffer_.capacity(), std::size_t{64})));
  if (!memory_.set(heapBytes(buffer_) + size)) return false;
  std::string grown;
  grown.reserve(size);
  grown.append(buffer_);
  buffer_.swap(grown);
  // After the swap this holds the old bytes; they are freed before the charge drops to the new
  // buffer alone.
  std::string().swap(grown);
  memory_.set(heapBytes(buffer_));
  return true;
}

bool BodySpool::moveToFile() {
  file_ = openUnnamedFile(holdings_.folder);
  if (file_ < 0) return failed("cannot make its file", errno);
  if (const int error = writeAt(file_, buffer_, 0)) return failed("cannot write its file", error);
  size_ = buffer_.size();
  spooled_.set(size_);
  std::string().swap(buffer_);
  memory_.set(0);
  return true;
}

bool BodySpool::failed(const char* what, int error) {
  failure_ = std::string(what) + ": " + std::strerror(error);
  return false;
}

OutgoingReply outgoing(HttpReply reply, Holdings& holdings) {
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

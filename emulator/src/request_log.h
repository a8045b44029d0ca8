// The requests the emulator received, in arrival order, for assertions: the newest of them, up to a
// number of requests and a number of bytes, beyond which the oldest are dropped so a long-running
// emulator does not grow without bound. Thread-safe: the server's threads append while a test reads.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/src/recorded_request.h"

namespace tellovant::emulator {

class RequestLog {
 public:
  static constexpr std::size_t kDefaultCapacity = 10000;
  static constexpr std::size_t kDefaultByteCapacity = 16 * 1024 * 1024;

  // Keeps at most `capacity` requests taking at most `byteCapacity` bytes (RecordedRequest::bytes),
  // though always the newest one. Requires capacity >= 1 (std::invalid_argument otherwise).
  explicit RequestLog(std::size_t capacity = kDefaultCapacity, std::size_t byteCapacity = kDefaultByteCapacity);
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  void record(RecordedRequest request);
  // A copy of every recorded request.
  std::vector<RecordedRequest> all() const;
  // A copy of the requests of one function.
  std::vector<RecordedRequest> of(const std::string& function) const;
  std::size_t size() const;
  // The bytes the kept requests take.
  std::size_t bytes() const;
  // How many requests were recorded since the log was made, the dropped and the cleared ones included.
  std::size_t recorded() const;
  // Drops the kept requests; recorded() goes on counting from where it was.
  void clear();

 private:
  const std::size_t capacity_;
  const std::size_t byteCapacity_;
  mutable std::mutex mutex_;
  std::deque<RecordedRequest> requests_;
  std::size_t bytes_ = 0;
  std::size_t recorded_ = 0;
};

}  // namespace tellovant::emulator

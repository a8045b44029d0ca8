// The requests the emulator received, in arrival order, for assertions: all of them up to a
// capacity, beyond which the oldest are dropped so a long-running emulator does not grow without
// bound. Thread-safe: the server's threads append while a test reads.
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

  // Requires capacity >= 1.
  explicit RequestLog(std::size_t capacity = kDefaultCapacity);
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  void record(RecordedRequest request);
  // A copy of every recorded request.
  std::vector<RecordedRequest> all() const;
  // A copy of the requests of one function.
  std::vector<RecordedRequest> of(const std::string& function) const;
  std::size_t size() const;
  void clear();

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<RecordedRequest> requests_;
};

}  // namespace tellovant::emulator

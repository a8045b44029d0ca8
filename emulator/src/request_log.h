// Every request the emulator received, in arrival order, for assertions. Thread-safe: the server's
// threads append while a test reads.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/src/recorded_request.h"

namespace tellovant::emulator {

class RequestLog {
 public:
  RequestLog() = default;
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
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace tellovant::emulator

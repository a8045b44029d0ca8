/*
 * Keeps the newest requests in a deque under one mutex. bytes_ is the sum of bytes() over the kept
 * requests: record adds on entry and subtracts on removal, and clear resets it together with the
 * deque. Readers get copies, so they can work on them without the lock.
 */
#include "emulator/src/request_log.h"

#include <stdexcept>
#include <utility>

namespace tellovant::emulator {

RequestLog::RequestLog(std::size_t capacity, std::size_t byteCapacity)
    : capacity_(capacity), byteCapacity_(byteCapacity) {
  if (capacity == 0) throw std::invalid_argument("capacity must be at least 1");
}

void RequestLog::record(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  ++recorded_;
  // Measured before the move, which may leave the request's strings empty.
  bytes_ += request.bytes();
  requests_.push_back(std::move(request));
  // The size test keeps the newest request even when it alone exceeds the byte limit.
  while (requests_.size() > 1 && (requests_.size() > capacity_ || bytes_ > byteCapacity_)) {
    bytes_ -= requests_.front().bytes();
    requests_.pop_front();
  }
}

std::vector<RecordedRequest> RequestLog::all() const {
  std::lock_guard lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

std::vector<RecordedRequest> RequestLog::of(const std::string& function) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> matching;
  for (const auto& request : requests_) {
    if (request.function == function) matching.push_back(request);
  }
  return matching;
}

std::size_t RequestLog::size() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::size_t RequestLog::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t RequestLog::recorded() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  bytes_ = 0;
}

}  // namespace tellovant::emulator

// A Thrift transport for one request and one reply at a time over a message channel (an HTTP POST):
// writes collect the whole request in memory; flush hands those bytes to `exchange`, which writes the
// reply into the emptied buffer, and reads then return the reply. Because the reply sits in a memory
// buffer, readers can check every length against the bytes actually received. Not thread-safe: one
// call at a time on one thread.
#pragma once

#include <thrift/transport/TBufferTransports.h>

#include <cstddef>
#include <string>

namespace tellovant::sdk::internal::core::network {

class ExchangeTransport : public apache::thrift::transport::TMemoryBuffer {
 public:
  ExchangeTransport() = default;
  ExchangeTransport(const ExchangeTransport&) = delete;
  ExchangeTransport& operator=(const ExchangeTransport&) = delete;

  // Sends the buffered bytes as one request and replaces the buffer with the reply. Whatever
  // `exchange` throws passes unchanged; the buffer then holds what arrived before the failure.
  void flush() override {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    getBuffer(&data, &size);
    request_.assign(reinterpret_cast<const char*>(data), size);
    resetBuffer();
    exchange(request_);
  }

  // The memory this transport keeps between exchanges: its buffer and the last request's copy.
  size_t heldBytes() const { return getBufferSize() + request_.capacity(); }

 protected:
  // Sends `request` and appends the reply with write(). Failures are exceptions.
  virtual void exchange(const std::string& request) = 0;

 private:
  std::string request_;  // kept between calls to reuse its capacity
};

}  // namespace tellovant::sdk::internal::core::network

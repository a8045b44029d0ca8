// What the benchmarks compare the SDK's transport with: a plain libcurl POST of ready Thrift bytes on
// one kept-alive connection, with the headers the SDK sends and, like the SDK, without libcurl's
// signal handling (which costs system calls per request). Call curl_global_init before making one.
// Single-threaded.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

namespace tellovant::bench {

class RawPoster {
 public:
  // Posts to `url`, with a User-Agent header when `userAgent` is not empty.
  explicit RawPoster(const std::string& url, const std::string& userAgent = "") : curl_(curl_easy_init()) {
    headers_ = curl_slist_append(headers_, "Content-Type: application/x-thrift");
    headers_ = curl_slist_append(headers_, "Accept: application/x-thrift");
    if (!userAgent.empty()) headers_ = curl_slist_append(headers_, ("User-Agent: " + userAgent).c_str());
    headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
    curl_easy_setopt(curl_, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  }
  ~RawPoster() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }
  RawPoster(const RawPoster&) = delete;
  RawPoster& operator=(const RawPoster&) = delete;

  // Posts `body` (which must stay alive during the call); false when the transfer failed.
  bool post(const std::string& body) {
    reply_.clear();
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    return curl_easy_perform(curl_) == CURLE_OK;
  }
  // The body of the last reply.
  const std::string& reply() const { return reply_; }
  // The HTTP status of the last reply; 0 when there was none.
  long status() const {
    long code = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

 private:
  static size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  }

  CURL* curl_;
  curl_slist* headers_ = nullptr;
  std::string reply_;
};

// Reads the reply message `reply` into `result`, a generated `..._presult` whose success points at where
// the value goes. True when it is a normal reply carrying a value; false for anything else (a server
// exception, a reply without a value, bytes that do not decode).
template <class Result>
bool readAnswer(const std::string& reply, Result& result) {
  try {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
        reinterpret_cast<uint8_t*>(const_cast<char*>(reply.data())), static_cast<uint32_t>(reply.size()));
    apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t sequence = 0;
    protocol.readMessageBegin(name, type, sequence);
    result.read(&protocol);
    return type == apache::thrift::protocol::T_REPLY && result.__isset.success;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tellovant::bench

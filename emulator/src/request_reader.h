// Parses one request as its bytes are put in, within bounds set where each part is parsed: the line and
// headers (at most maxHeaderBytes, and kMaxFields fields) into the request it holds, then the body into
// the sink set once the headers are read. What a chunked body's framing holds unparsed is bounded by the
// session (kMaxChunkLineBytes for a chunk's size line, the head's limit for the trailer section, whose
// fields are dropped: no route reads them). Belongs to its connection's event loop thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <boost/asio/error.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include "emulator/src/http_server.h"
#include "emulator/src/memory_budget.h"

namespace tellovant::emulator {

class RequestReader final : public boost::beast::http::basic_parser<true> {
 public:
  // The most header fields a request may have.
  static constexpr std::size_t kMaxFields = 100;
  // The most bytes a chunk's size line may take, its extensions and line end included.
  static constexpr std::size_t kMaxChunkLineBytes = 4 * 1024;

  explicit RequestReader(std::size_t maxHeaderBytes) {
    header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(maxHeaderBytes, UINT32_MAX)));
    // The session bounds bodies by their bytes as sent. (No limit would be boost::none, which this
    // version of the library compares as smaller than any length.)
    body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  // The request's line and headers once they are read; the route may take them.
  HttpRequest& request() { return request_; }
  void setSink(BodySink* sink) { sink_ = sink; }
  // Whether the sink refused the body's bytes.
  bool refused() const { return refused_; }
  // Whether the head had more than kMaxFields fields.
  bool tooManyFields() const { return fields_ > kMaxFields; }
  int httpVersion() const { return version_; }
  // The bytes of the request's target, its query included.
  std::size_t targetBytes() const { return targetBytes_; }

  // The heap bytes that the copies of the request's line and fields take.
  std::size_t headBytes() const {
    std::size_t bytes = heapBytes(request_.method) + heapBytes(request_.path) +
                        request_.headers.capacity() * sizeof(HttpHeaders::value_type);
    for (const auto& [name, value] : request_.headers) bytes += heapBytes(name) + heapBytes(value);
    return bytes;
  }

  // Whether `pending`, bytes of a chunked body that the parser took none of, wait for the end of the
  // trailer section rather than of a chunk's size line: the parser takes a size line as soon as it
  // ends but the last chunk's, which comes with the trailers.
  static bool inTrailer(std::string_view pending) { return pending.find('\n', 2) != std::string_view::npos; }

 private:
  using error_code = boost::system::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(boost::beast::http::verb, string_view method, string_view target, int version,
                       error_code&) override {
    request_.method = std::string(method);
    const std::string_view path(target.data(), target.size());
    request_.path = std::string(path.substr(0, path.find('?')));
    targetBytes_ = target.size();
    version_ = version;
  }
  void on_response_impl(int, string_view, int, error_code&) override {}
  void on_field_impl(boost::beast::http::field, string_view name, string_view value, error_code& ec) override {
    if (is_header_done()) return;
    if (++fields_ > kMaxFields) {
      ec = boost::beast::http::error::header_limit;
      return;
    }
    request_.headers.emplace_back(std::string(name), std::string(value));
  }
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  std::size_t on_body_impl(string_view body, error_code& ec) override { return take(body, ec); }
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) override { return take(body, ec); }
  void on_finish_impl(error_code&) override {}

  std::size_t take(string_view body, error_code& ec) {
    if (sink_ == nullptr || !sink_->write(std::string_view(body.data(), body.size()))) {
      refused_ = true;
      ec = boost::asio::error::operation_aborted;
      return 0;
    }
    return body.size();
  }

  HttpRequest request_;
  BodySink* sink_ = nullptr;
  bool refused_ = false;
  std::size_t fields_ = 0;
  int version_ = 11;
  std::size_t targetBytes_ = 0;
};

}  // namespace tellovant::emulator

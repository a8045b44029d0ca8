// Parses one request as its bytes are put in, within bounds set where each part is parsed: the line and
// headers (at most maxHeaderBytes, and kMaxFields fields) into the request it holds; then the body,
// handed to the sink set once the headers are read, its chunk lines and trailer section within their
// own limits. Trailer fields are parsed and dropped: no route reads them. Belongs to its connection's
// event loop thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <boost/beast/http/basic_parser.hpp>

#include "emulator/src/http_message.h"

namespace tellovant::emulator {

class RequestReader final : public boost::beast::http::basic_parser<true> {
 public:
  // The most header fields a request may have.
  static constexpr std::size_t kMaxFields = 100;
  // The most bytes a chunk's size line may take, its extensions and line end included.
  static constexpr std::size_t kMaxChunkLineBytes = 4 * 1024;

  // An unfinished piece of a chunked body's framing that the parser waits on.
  enum class Framing { kChunkLine, kTrailer };

  explicit RequestReader(std::size_t maxHeaderBytes);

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
  std::size_t headBytes() const;
  // What `pending`, bytes of a chunked body that the parser took none of, is waiting to end: a chunk's
  // size line, or the trailer section after the last chunk.
  static Framing framingOf(std::string_view pending);

 private:
  using error_code = boost::system::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(boost::beast::http::verb, string_view method, string_view target, int version,
                       error_code&) override;
  void on_response_impl(int, string_view, int, error_code&) override {}
  void on_field_impl(boost::beast::http::field, string_view name, string_view value, error_code& ec) override;
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  std::size_t on_body_impl(string_view body, error_code& ec) override { return take(body, ec); }
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) override { return take(body, ec); }
  void on_finish_impl(error_code&) override {}

  std::size_t take(string_view body, error_code& ec);

  HttpRequest request_;
  BodySink* sink_ = nullptr;
  bool refused_ = false;
  std::size_t fields_ = 0;
  int version_ = 11;
  std::size_t targetBytes_ = 0;
};

}  // namespace tellovant::emulator

#include "emulator/src/request_reader.h"

#include <algorithm>
#include <limits>
#include <string>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>

#include "emulator/src/memory_budget.h"

namespace tellovant::emulator {

RequestReader::RequestReader(std::size_t maxHeaderBytes) {
  header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(maxHeaderBytes, UINT32_MAX)));
  // The session bounds bodies by their bytes as sent. (No limit would be boost::none, which this
  // version of the library compares as smaller than any length.)
  body_limit(std::numeric_limits<std::uint64_t>::max());
}

std::size_t RequestReader::headBytes() const {
  std::size_t bytes = heapBytes(request_.method) + heapBytes(request_.path) +
                      request_.headers.capacity() * sizeof(HttpHeaders::value_type);
  for (const auto& [name, value] : request_.headers) bytes += heapBytes(name) + heapBytes(value);
  return bytes;
}

RequestReader::Framing RequestReader::framingOf(std::string_view pending) {
  // The parser takes a chunk's size line as soon as it ends, but the last chunk's only with the
  // trailer section after it: a line end past the one that may close the chunk before is that.
  return pending.find('\n', 2) == std::string_view::npos ? Framing::kChunkLine : Framing::kTrailer;
}

void RequestReader::on_request_impl(boost::beast::http::verb, string_view method, string_view target, int version,
                                    error_code&) {
  request_.method = std::string(method);
  const std::string_view path(target.data(), target.size());
  request_.path = std::string(path.substr(0, path.find('?')));
  targetBytes_ = target.size();
  version_ = version;
}

void RequestReader::on_field_impl(boost::beast::http::field, string_view name, string_view value, error_code& ec) {
  if (is_header_done()) return;
  if (++fields_ > kMaxFields) {
    ec = boost::beast::http::error::header_limit;
    return;
  }
  request_.headers.emplace_back(std::string(name), std::string(value));
}

std::size_t RequestReader::take(string_view body, error_code& ec) {
  if (sink_ == nullptr || !sink_->write(std::string_view(body.data(), body.size()))) {
    refused_ = true;
    ec = boost::asio::error::operation_aborted;
    return 0;
  }
  return body.size();
}

}  // namespace tellovant::emulator

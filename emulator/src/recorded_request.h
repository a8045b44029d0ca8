// What the emulator saw of one POST to "/sdk": the HTTP headers and body, and what it could read
// of the Thrift message in it. Tests assert on these after driving a client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tellovant::emulator {

struct RecordedRequest {
  // The message name; empty when the message header could not be read.
  std::string function;
  // The message's sequence id; absent when the header could not be read.
  std::optional<int32_t> sequenceId;
  // Whether the header was in the strict form (with a version word).
  bool strictHeader = false;
  // The session id argument (field 1) of a function that takes one, when it could be read.
  std::optional<std::string> sessionId;
  // HTTP headers in arrival order.
  std::vector<std::pair<std::string, std::string>> headers;
  // The raw request body.
  std::string body;

  // The value of the first header called `name` (any letter case), or absent.
  std::optional<std::string> header(std::string_view name) const;
};

}  // namespace tellovant::emulator

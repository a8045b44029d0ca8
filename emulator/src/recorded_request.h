// What the emulator kept of one POST to "/sdk": the HTTP headers, what it could read of the Thrift
// message, and the body of a well-formed call, with every secret in it masked. Tests assert on these
// after driving a client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tellovant::emulator {

// A secret (session id, password, access token) as the request log keeps it: a digest under a key
// drawn at random once per process. It tells secrets apart, and matches the clear text it was made
// from, without holding it. A plain value.
class MaskedSecret {
 public:
  static MaskedSecret of(std::string_view secret);

  // "masked:" and 16 hex digits: what recorded bodies hold in place of the secret.
  const std::string& text() const { return text_; }

  friend bool operator==(const MaskedSecret&, const MaskedSecret&) = default;
  // Whether `secret` is the clear text this was made from.
  friend bool operator==(const MaskedSecret& masked, std::string_view secret) { return masked == of(secret); }
  friend std::ostream& operator<<(std::ostream& out, const MaskedSecret& masked);

 private:
  explicit MaskedSecret(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

struct RecordedRequest {
  // The message name; empty when the message header could not be read.
  std::string function;
  // The message's sequence id; absent when the header could not be read.
  std::optional<int32_t> sequenceId;
  // Whether the header was in the strict form (with a version word).
  bool strictHeader = false;
  // The session id argument (field 1) of a function that takes one, when it could be read.
  std::optional<MaskedSecret> sessionId;
  // HTTP headers in arrival order.
  std::vector<std::pair<std::string, std::string>> headers;
  // The request body with the session id, passwords and access tokens replaced by their masked
  // text; empty when the request was refused (bad content type, unreadable message or arguments).
  std::string body;

  // The value of the first header called `name` (any letter case), or absent.
  std::optional<std::string> header(std::string_view name) const;
  // About how much memory the record takes.
  std::size_t bytes() const;
};

}  // namespace tellovant::emulator

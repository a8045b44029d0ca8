// What the emulator's HTTP server hands its routes and takes back from them: a request with its line,
// headers and body, a reply, and the sink a streaming route takes a body through as it arrives. Plain
// values: each belongs to one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/src/file_io.h"

namespace tellovant::emulator {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Whether `a` and `b` are the same text but for the case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A request's body as the server gathered it for a route that takes it whole: in memory, or in a
// temporary file when it went past what its connection keeps in memory.
class RequestBody {
 public:
  RequestBody() = default;
  explicit RequestBody(std::string bytes) : memory_(std::move(bytes)) {}
  explicit RequestBody(std::shared_ptr<const FileContent> file) : file_(std::move(file)) {}

  std::uint64_t size() const { return file_ ? file_->size() : memory_.size(); }
  bool inFile() const { return file_ != nullptr; }
  // Its bytes, read from its file when it is in one; the body is empty afterwards. Throws
  // std::system_error when the file cannot be read.
  std::string take();

 private:
  std::string memory_;
  std::shared_ptr<const FileContent> file_;
};

// A request's line and headers, the parts of its path its route reads, and its body when the route
// takes it whole.
struct HttpRequest {
  std::string method;
  // The target without its query.
  std::string path;
  // In arrival order, as sent.
  HttpHeaders headers;
  // The path, then the parts of it that the route's PathMatcher returned.
  std::vector<std::string> matches;
  RequestBody body;

  // The value of the first header named `name` (compared without case), or "" when there is none.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
};

// What a route answers. A HEAD request's reply goes out without its body.
struct HttpReply {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  // When set, the body is this file's content, sent from it in pieces, and `body` is not sent.
  std::shared_ptr<const FileContent> file;
  // How long to hold the reply back; stop sends it at once.
  std::chrono::milliseconds delay{0};

  // A reply of `status` whose body is the plain-text `reason`.
  static HttpReply text(int status, std::string reason);
  void setHeader(std::string name, std::string value);
  void setContent(std::string content, std::string contentType);
  void setContent(std::shared_ptr<const FileContent> content, std::string contentType);
};

// Takes a request's body as it arrives, then answers. write runs on the event loop thread, a share of
// a connection's bytes at a time, and must not wait for anything but the disk; finish runs on a handler
// thread. The sink is dropped without finish when the server stops first.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Takes the next bytes of the body; false refuses them, and the body is read no further.
  virtual bool write(std::string_view bytes) = 0;
  // The reply once the body ended: `complete`, or cut short by the client or by write's refusal.
  virtual HttpReply finish(bool complete) = 0;
};

}  // namespace tellovant::emulator

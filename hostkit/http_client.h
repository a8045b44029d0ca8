// The stand-in for the platform's URL loading, for the requests the platform layer makes itself
// (media uploads and their polls, image downloads): one request at a time over libcurl, on a handle that
// keeps its connection alive from one request to the next. Only http and https are spoken, TLS
// certificates are verified and redirects are not followed. Response bodies are read and dropped unless
// the client keeps them (keepResponseBodies), and then only up to a cap. A request body is streamed from
// its source, never held here whole.
// Not thread-safe: a client belongs to one thread at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tellovant::hostkit {

// The request got no complete answer: the address could not be reached, the connection broke, or
// it stayed silent for longer than the client's time-out. The message is libcurl's description.
class HttpTransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpResponse {
  long status = 0;
  // The header fields of the final answer, in the order received, names as the server spelt them.
  std::vector<std::pair<std::string, std::string>> headers;
  // The body of the answer, when the client keeps bodies; else empty.
  std::string body;

  // The value of the last field named `name`, compared without regard to letter case; none when
  // there is no such field.
  std::optional<std::string> header(std::string_view name) const;
};

// A request body of `length` bytes, produced in order by `read`, which fills up to `capacity` bytes
// of `buffer` and returns how many it wrote. An error `read` raises ends the request and is raised
// again by HttpClient::send.
struct HttpBody {
  uint64_t length = 0;
  std::function<size_t(char* buffer, size_t capacity)> read;
};

class HttpClient {
 public:
  // The domain of errors that report an HttpTransportError.
  static constexpr std::string_view ERROR_DOMAIN = "HttpClient";
  // The platform's default: a request fails once nothing has moved for this long.
  static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{60000};

  // Throws HttpTransportError when libcurl cannot make a handle.
  explicit HttpClient(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends `method` ("GET", "HEAD", "POST", "PATCH"...) to `url` with the given header lines
  // ("Name: value") and the body, when there is one, and waits for the whole answer. Any status is
  // an answer. Throws HttpTransportError when there is none, and std::invalid_argument for a URL
  // that is not http or https.
  HttpResponse send(const std::string& method, const std::string& url, const std::vector<std::string>& headerLines,
                    const HttpBody* body = nullptr);

  // From now on, keeps the body of each answer in HttpResponse::body. A body of more than `maxBytes`
  // bytes ends its request with HttpTransportError, whether its length was announced or not.
  void keepResponseBodies(size_t maxBytes);

  // Whether `url` is an absolute http or https URL with a host.
  static bool isHttpUrl(const std::string& url);
  // `reference` (absolute, or relative as a Location field may be) resolved against `base`; none when
  // either cannot be parsed.
  static std::optional<std::string> resolve(const std::string& base, const std::string& reference);

 private:
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBodyBytes(char* data, size_t size, size_t count, void* self);
  static size_t onReadBody(char* buffer, size_t size, size_t count, void* self);

  void* const easy_;  // CURL*
  const std::chrono::milliseconds timeout_;
  std::optional<size_t> bodyLimit_;  // none: bodies are dropped
  // State of the request in progress.
  HttpResponse response_;
  const HttpBody* body_ = nullptr;
  std::exception_ptr bodyError_;
  bool bodyTooLarge_ = false;
};

}  // namespace tellovant::hostkit

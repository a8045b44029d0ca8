// The stand-in for the platform's URL loading, for the requests the platform layer makes itself
// (media uploads and their polls, image downloads), over libcurl. Only http and https are spoken, TLS
// certificates are verified and redirects are not followed. Response bodies are read and dropped unless
// the client keeps them (keepResponseBodies), and then only up to a cap. A request body is sent from
// the caller's bytes, without a copy.
//
// Connections are kept alive and shared by every client of the process: a request borrows an idle
// connection to its origin (scheme, host and port) when there is one, and puts it back once its answer
// has been read whole, so a series of requests to one host (an upload's parts, then its readiness
// check) goes out on one connection. A connection that failed a request is closed.
//
// Configure a client (keepResponseBodies) before its first request; after that, send may run on
// several threads at once. Once the process has begun to exit, an https request of a thread other than
// the exiting one and the library's (which stop for good) fails with HttpTransportError "The process is
// exiting": TLS may no longer run then. So does one of the exiting thread once the crypto library has
// freed its state in its own exit handler, even where it is the process's first request. Where the
// host cleaned the crypto library up itself, outside exit, an https request of any thread fails with
// "The crypto library was cleaned up". Plain http goes on as usual, but for the process's first
// request, whatever its scheme: it sets libcurl up, and with it the crypto library, so it is refused
// alike.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

class HttpClient {
 public:
  // The domain of errors that report an HttpTransportError.
  static constexpr std::string_view ERROR_DOMAIN = "HttpClient";
  // The platform's default: a request fails once nothing has moved for this long.
  static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{60000};

  explicit HttpClient(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT) : timeout_(timeout) {}

  // Sends `method` ("GET", "HEAD", "POST", "PATCH"...) to `url` with the given header lines
  // ("Name: value") and `body` (ignored for GET and HEAD; it must stay unchanged until the call
  // returns), and waits for the whole answer. Any status is an answer. Throws HttpTransportError when
  // there is none, and std::invalid_argument for a URL that is not http or https.
  HttpResponse send(const std::string& method, const std::string& url, const std::vector<std::string>& headerLines,
                    std::span<const uint8_t> body = {}) const;

  // From now on, keeps the body of each answer in HttpResponse::body. A body of more than `maxBytes`
  // bytes ends its request with HttpTransportError, whether its length was announced or not.
  void keepResponseBodies(size_t maxBytes) { bodyLimit_ = maxBytes; }

  // The scheme of an absolute http or https URL with a host, in lower case ("http" or "https"); none
  // for any other text.
  static std::optional<std::string> schemeOf(const std::string& url);
  // Whether `url` is an absolute http or https URL with a host.
  static bool isHttpUrl(const std::string& url) { return schemeOf(url).has_value(); }
  // `reference` (absolute, or relative as a Location field may be) resolved against `base`; none when
  // either cannot be parsed.
  static std::optional<std::string> resolve(const std::string& base, const std::string& reference);

 private:
  const std::chrono::milliseconds timeout_;
  std::optional<size_t> bodyLimit_;  // none: bodies are dropped
};

}  // namespace tellovant::hostkit

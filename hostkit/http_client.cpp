#include "hostkit/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tellovant::hostkit {

namespace {

// libcurl's process-wide set-up, once, before the first handle.
void ensureCurlInitialized() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw HttpTransportError(curl_easy_strerror(result));
}

CURL* newEasyHandle() {
  ensureCurlInitialized();
  CURL* easy = curl_easy_init();
  if (easy == nullptr) throw HttpTransportError("libcurl could not create a connection handle");
  return easy;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct UrlHandleDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// A part of a parsed URL, or none.
std::optional<std::string> partOf(CURLU* url, CURLUPart which) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, 0) != CURLUE_OK || part == nullptr) return std::nullopt;
  std::string text(part);
  curl_free(part);
  return text;
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (auto field = headers.rbegin(); field != headers.rend(); ++field) {
    if (equalsIgnoringCase(field->first, name)) return field->second;
  }
  return std::nullopt;
}

HttpClient::HttpClient(std::chrono::milliseconds timeout) : easy_(newEasyHandle()), timeout_(timeout) {}

HttpClient::~HttpClient() { curl_easy_cleanup(static_cast<CURL*>(easy_)); }

bool HttpClient::isHttpUrl(const std::string& url) {
  UrlHandle parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  const auto scheme = partOf(parsed.get(), CURLUPART_SCHEME);
  const auto host = partOf(parsed.get(), CURLUPART_HOST);
  return scheme && (*scheme == "http" || *scheme == "https") && host && !host->empty();
}

std::optional<std::string> HttpClient::resolve(const std::string& base, const std::string& reference) {
  UrlHandle parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // Setting a URL on a handle that holds one resolves it as a reference relative to the held one.
  if (curl_url_set(parsed.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return partOf(parsed.get(), CURLUPART_URL);
}

HttpResponse HttpClient::send(const std::string& method, const std::string& url,
                              const std::vector<std::string>& headerLines, const HttpBody* body) {
  if (!isHttpUrl(url)) throw std::invalid_argument("Only http and https URLs can be loaded: " + url);
  CURL* easy = static_cast<CURL*>(easy_);
  curl_easy_reset(easy);  // keeps the open connection
  response_ = HttpResponse();
  body_ = body;
  bodyError_ = nullptr;
  bodyTooLarge_ = false;

  curl_slist* headers = nullptr;
  // Without this, libcurl waits for a "100 Continue" before sending a larger body.
  for (const auto& line : headerLines) headers = curl_slist_append(headers, line.c_str());
  headers = curl_slist_append(headers, "Expect:");
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headersGuard(headers, curl_slist_free_all);
  if (headers == nullptr) throw HttpTransportError("Out of memory while preparing the request headers");

  char errorText[CURL_ERROR_SIZE] = {};
  const long idleSeconds = std::max<long>(1, static_cast<long>((timeout_.count() + 999) / 1000));
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<void*>(this));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::onBodyBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(this));
  if (bodyLimit_) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*bodyLimit_));
  if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (body != nullptr) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body->length));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &HttpClient::onReadBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, static_cast<void*>(this));
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  const CURLcode result = curl_easy_perform(easy);
  body_ = nullptr;
  if (bodyError_) std::rethrow_exception(bodyError_);
  if (bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
    throw HttpTransportError("The response body is larger than " + std::to_string(*bodyLimit_) + " bytes");
  }
  if (result != CURLE_OK) {
    throw HttpTransportError(errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(result));
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response_.status);
  return std::move(response_);
}

size_t HttpClient::onHeader(char* data, size_t size, size_t count, void* self) {
  auto& client = *static_cast<HttpClient*>(self);
  const size_t length = size * count;
  const std::string_view line(data, length);
  // A status line starts the fields of a new answer (after an interim one such as 100 Continue).
  if (line.starts_with("HTTP/")) {
    client.response_.headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    client.response_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                          std::string(trim(line.substr(colon + 1))));
  }
  return length;
}

void HttpClient::keepResponseBodies(size_t maxBytes) { bodyLimit_ = maxBytes; }

size_t HttpClient::onBodyBytes(char* data, size_t size, size_t count, void* self) {
  auto& client = *static_cast<HttpClient*>(self);
  const size_t length = size * count;
  if (!client.bodyLimit_) return length;
  if (length > *client.bodyLimit_ - client.response_.body.size()) {
    client.bodyTooLarge_ = true;
    return 0;  // ends the transfer
  }
  client.response_.body.append(data, length);
  return length;
}

size_t HttpClient::onReadBody(char* buffer, size_t size, size_t count, void* self) {
  auto& client = *static_cast<HttpClient*>(self);
  try {
    return client.body_->read(buffer, size * count);
  } catch (...) {
    client.bodyError_ = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
}

}  // namespace tellovant::hostkit

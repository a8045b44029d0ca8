// The library's Thrift transport: one whole request message collected in memory and sent, on flush,
// as the body of one HTTP POST to `protocol + host`; the reply message is the response body. Built
// on libcurl with TLS verification on, only http and https allowed, no redirects followed, a connect
// time-out, a read time-out (the longest wait for the next bytes of the reply), and replies capped at
// MAX_REPLY_BYTES. Connections come from an HttpConnectionPool when one is given, so kept-alive
// connections are reused across transports. A transport connected before the process was forked
// takes a connection of the child's own for the child's first request.
//
// Failures of flush: SocketTimeoutException for a connect or read time-out; IOException for anything
// else, a reply status of 400 or more included (its message names the requested address), and a
// failure to keep the reply's bytes (with that failure as the cause). A transport serves one call at a
// time, on that call's thread; connect and close may start it again for a later call.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/network/exchange_transport.h"
#include "sdk/internal/core/network/http_connection.h"
#include "sdk/internal/core/network/http_connection_pool.h"

namespace tellovant::sdk::internal::core::network {

class HttpTransport final : public ExchangeTransport {
 public:
  static constexpr const char* HEADER_CONTENT_TYPE_KEY = "Content-Type";
  static constexpr const char* HEADER_CONTENT_TYPE_VALUE = "application/x-thrift";
  static constexpr const char* HEADER_ACCEPT_KEY = "Accept";
  static constexpr const char* HEADER_ACCEPT_VALUE = "application/x-thrift";
  static constexpr const char* HEADER_USER_AGENT_KEY = "User-Agent";
  static constexpr const char* HEADER_USER_AGENT_VALUE = "TellovantSDK/HttpTransport";
  // Larger replies fail with IOException before more is buffered.
  static constexpr int64_t MAX_REPLY_BYTES = 16 * 1024 * 1024;

  class Builder {
   public:
    // `host` is the address after the scheme (host, optional port, path); null or empty raises
    // NullPointerException "host".
    explicit Builder(std::optional<std::string> host);

    // Time-outs in milliseconds; 0 (the start value) means none for reads and libcurl's default for
    // connecting.
    Builder& setConnectionTimeout(int32_t millis);
    Builder& setReadTimeout(int32_t millis);
    // https when true, http otherwise (the start value).
    Builder& setIsSecure(bool isSecure);
    // The User-Agent header; CR and LF are removed. Starts as HEADER_USER_AGENT_VALUE.
    Builder& setUserAgent(std::string userAgent);
    // Where connections come from and go back to; without a pool the transport has its own.
    Builder& setConnectionPool(std::shared_ptr<HttpConnectionPool> pool);

    std::shared_ptr<HttpTransport> build() const;

   private:
    friend class HttpTransport;
    std::string host_;
    int32_t connectionTimeout_ = 0;
    int32_t readTimeout_ = 0;
    bool isSecure_ = false;
    std::string userAgent_ = HEADER_USER_AGENT_VALUE;
    std::shared_ptr<HttpConnectionPool> pool_;
  };

  // Gives the connection back.
  ~HttpTransport() override;

  const std::string& getHost() const { return host_; }
  // "https://" or "http://" followed by the host.
  const std::string& getUrl() const { return url_; }
  const std::string& getUserAgent() const { return userAgent_; }

  // Takes a connection and makes it ready for this transport's requests (a pooled one already set up
  // for the same endpoint needs nothing more); sends nothing. Throws IOException when no connection can
  // be made ready.
  void connect();
  // Gives the connection back; a later flush fails until connect is called again.
  void close() override;
  bool isOpen() const override { return connection_ != nullptr; }
  void open() override { connect(); }

 protected:
  void exchange(const std::string& request) override;

 private:
  explicit HttpTransport(const Builder& builder);

  // libcurl's callbacks; nothing may unwind through libcurl, so they raise nothing.
  static size_t onReplyBytes(char* data, size_t size, size_t count, void* self) noexcept;
  static int onConnected(void* self, char* remoteIp, char* localIp, int remotePort, int localPort) noexcept;
  // Runs the transfer to its end; returns libcurl's result or throws SocketTimeoutException.
  CURLcode perform();
  [[noreturn]] void fail(CURLcode result) const;

  const std::string host_;
  const std::string url_;
  const std::string userAgent_;
  const int32_t connectionTimeout_;
  const int32_t readTimeout_;
  const std::shared_ptr<HttpConnectionPool> pool_;

  std::unique_ptr<HttpConnection> connection_;
  // State of the exchange in progress.
  int64_t replyBytes_ = 0;
  bool replyTooLarge_ = false;
  std::exception_ptr replyFailure_;  // what keeping reply bytes raised; the transfer then stopped
  bool connected_ = false;
  std::chrono::steady_clock::time_point lastActivity_;
};

}  // namespace tellovant::sdk::internal::core::network

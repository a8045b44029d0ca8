// A plain TCP client of the emulator's HTTP port, for requests a well-behaved HTTP client would not
// send: bodies cut short, pipelined requests, headers that never end. Closes its socket when dropped.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tellovant::emulator::testing {

class RawClient {
 public:
  // Connects to the loopback port, from the loopback address `from` when given (as "127.0.0.2"), with
  // a receive buffer of `receiveBuffer` bytes when given (the kernel takes at least a few KiB), so that
  // what the server sends waits on its side while the client does not read.
  explicit RawClient(int port, const char* from = nullptr, int receiveBuffer = 0)
      : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBuffer > 0) ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    if (from != nullptr) {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &source.sin_addr);
      if (::bind(socket_, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0) return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~RawClient() { ::close(socket_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  int socket() const { return socket_; }

  // Sends all of `bytes`; false once the server has closed the connection.
  bool send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Ends the sending side: the server reads the end of the connection after what was sent.
  void endSending() { ::shutdown(socket_, SHUT_WR); }

  // What the server sends until `marker` is among it, waiting at most `wait` for each part; absent
  // when the connection closes or nothing comes within `wait` before that.
  std::optional<std::string> receiveUntil(const std::string& marker, std::chrono::milliseconds wait) {
    std::string received;
    while (received.find(marker) == std::string::npos) {
      pollfd descriptor{socket_, POLLIN, 0};
      if (::poll(&descriptor, 1, static_cast<int>(wait.count())) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = ::recv(socket_, buffer, sizeof(buffer), 0);
      if (n <= 0) return std::nullopt;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
  }

  // What the server sends until it closes the connection, waiting at most `wait` for each part;
  // absent when it is still open after that.
  std::optional<std::string> receiveUntilClosed(std::chrono::milliseconds wait) {
    std::string received;
    while (true) {
      pollfd descriptor{socket_, POLLIN, 0};
      if (::poll(&descriptor, 1, static_cast<int>(wait.count())) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = ::recv(socket_, buffer, sizeof(buffer), 0);
      if (n <= 0) return received;  // closed, or reset over unread bytes
      received.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int socket_;
  bool connected_ = false;
};

}  // namespace tellovant::emulator::testing

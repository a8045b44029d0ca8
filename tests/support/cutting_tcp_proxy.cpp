/*
 * Relays loopback connections to a target port, records what each client sent, and can break one
 * connection after a chosen number of client bytes. One thread accepts; each connection that
 * reaches the target gets a Link and two pump threads, one per direction, which share its sockets
 * and cut flag. The proxy's lock_ guards the records, links and threads shared between them and
 * the reporting calls. A cut must be armed before its connection is accepted.
 */
#include "tests/support/cutting_tcp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace tellovant::test_support {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A send may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL turns a
// closed peer into a false result instead of a SIGPIPE.
bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

// The two sockets of one proxied connection; closed by whichever pump ends last.
struct CuttingTcpProxy::Link {
  int client;
  int server;
  // Client bytes let through before the cut, or -1 for none; 0 cuts at the first bytes received
  // and forwards nothing.
  int64_t cutAt;
  std::atomic<bool> cut{false};  // the client's bytes stopped at cutAt; the server was told
  std::mutex lock;
  int pumpsLeft = 2;
  bool closed = false;
  bool firstLineDone = false;  // guarded by the proxy's lock

  // Wakes pumps blocked in recv without closing the descriptors under them. Once closed, their
  // numbers may belong to other sockets, hence the check.
  void shutdownBoth() {
    std::lock_guard guard(lock);
    if (closed) return;
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
  }
  void pumpEnded() {
    std::lock_guard guard(lock);
    if (--pumpsLeft > 0) return;
    ::close(client);
    ::close(server);
    closed = true;
  }
};

CuttingTcpProxy::CuttingTcpProxy(int targetPort) : targetPort_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("the proxy cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

CuttingTcpProxy::~CuttingTcpProxy() {
  stopping_ = true;
  // Joined first, so that no connection can be added after the links and threads are collected.
  acceptor_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard guard(lock_);
    for (const auto& link : links_) link->shutdownBoth();
    // Pumps take lock_ to record bytes, so joining them while holding it could deadlock.
    threads.swap(threads_);
  }
  for (auto& thread : threads) thread.join();
  ::close(listener_);
}

void CuttingTcpProxy::cutAfter(uint64_t bytes) { cutAfter_ = static_cast<int64_t>(bytes); }

// Counts only connections accepted after the first cut one: with 300 bytes, a cut, then 120 and 80
// bytes, bytesToServer is 200. Without a cut it stays 0.
CuttingTcpProxy::AfterCut CuttingTcpProxy::afterCut() const {
  std::lock_guard guard(lock_);
  AfterCut after;
  for (const auto& connection : connections_) {
    if (!after.cut) {
      after.cut = connection.cut;
      continue;
    }
    if (after.firstLine.empty()) after.firstLine = connection.firstLine;
    after.bytesToServer += connection.bytesToServer;
  }
  return after;
}

std::vector<std::string> CuttingTcpProxy::firstLines() const {
  std::lock_guard guard(lock_);
  std::vector<std::string> lines;
  for (const auto& connection : connections_) {
    if (connection.bytesToServer > 0 || !connection.firstLine.empty()) lines.push_back(connection.firstLine);
  }
  return lines;
}

void CuttingTcpProxy::acceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The short timeout lets the loop notice stopping_ even when no client comes.
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(targetPort_);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
      ::close(client);
      if (server >= 0) ::close(server);
      continue;
    }
    int on = 1;
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    auto link = std::make_shared<Link>();
    link->client = client;
    link->server = server;
    // Read and reset in one step, and only once the target is connected, so an armed cut hits one
    // connection and a failed connect does not use it up.
    link->cutAt = cutAfter_.exchange(-1);
    std::lock_guard guard(lock_);
    const size_t index = connections_.size();
    connections_.emplace_back();
    links_.push_back(link);
    threads_.emplace_back([this, link, index] { pump(link, index, true); });
    threads_.emplace_back([this, link, index] { pump(link, index, false); });
  }
}

void CuttingTcpProxy::pump(const std::shared_ptr<Link>& link, size_t index, bool toServer) {
  const int from = toServer ? link->client : link->server;
  const int to = toServer ? link->server : link->client;
  char buffer[64 * 1024];
  uint64_t forwarded = 0;
  for (;;) {
    const ssize_t got = ::recv(from, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      // Once the server is done with a cut connection, the client sees it break.
      ::shutdown(to, link->cut ? SHUT_RDWR : SHUT_WR);
      break;
    }
    if (!toServer && link->cut) continue;  // the reply to the broken request is lost with the connection
    size_t size = static_cast<size_t>(got);
    // With cutAt 1000, 900 bytes forwarded and 300 received, the sum of 1200 passes the limit and
    // size shrinks to 100.
    const bool cutNow = toServer && link->cutAt >= 0 && forwarded + size >= static_cast<uint64_t>(link->cutAt);
    if (cutNow) size = static_cast<size_t>(static_cast<uint64_t>(link->cutAt) - forwarded);
    if (toServer) {
      std::lock_guard guard(lock_);
      auto& connection = connections_[index];
      if (!link->firstLineDone) {
        connection.firstLine.append(buffer, std::min<size_t>(size, 256));
        // The search covers all the text gathered so far, so a CRLF split over two reads is still
        // found.
        const auto end = connection.firstLine.find("\r\n");
        link->firstLineDone = end != std::string::npos || connection.firstLine.size() >= 256;
        if (end != std::string::npos) connection.firstLine.resize(end);
      }
      connection.bytesToServer += size;
      connection.cut = connection.cut || cutNow;
    }
    if (!sendAll(to, buffer, size)) break;
    forwarded += size;
    // The flag is set before the shutdown, so the other pump already sees it when the server ends
    // in response.
    if (cutNow) {
      // The server reads the end of the connection; the other pump ends the client's side after it.
      link->cut = true;
      ::shutdown(to, SHUT_WR);
      break;
    }
  }
  link->pumpEnded();
}

}  // namespace tellovant::test_support

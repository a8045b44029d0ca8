// A TCP proxy on a loopback port in front of a local server, which can cut a connection in the middle
// of a request: armed with cutAfter(n), it cuts the next connection once its client has sent n bytes,
// as a dropped network would. The server sees the connection end first; the client learns of the cut
// only once the server has closed its side, so the server is done with the broken request (and has
// kept what arrived of it) before the client can ask anything more. What the server answers on the cut
// connection never reaches the client. It records, per connection, the first line the client sent
// and how many bytes it forwarded to the server, so a test can also count the connections a client
// opened. Started by the constructor, stopped by the destructor; every method is thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tellovant::test_support {

class CuttingTcpProxy {
 public:
  // Forwards to 127.0.0.1:`targetPort`. Throws std::runtime_error when it cannot listen.
  explicit CuttingTcpProxy(int targetPort);
  ~CuttingTcpProxy();
  CuttingTcpProxy(const CuttingTcpProxy&) = delete;
  CuttingTcpProxy& operator=(const CuttingTcpProxy&) = delete;

  int port() const { return port_; }
  // The next connection is cut once its client has sent `bytes` bytes (on that connection).
  void cutAfter(uint64_t bytes);
  // What followed the first cut connection: the first line of the next connection that carried
  // bytes (libcurl may open one and drop it unused), and the bytes all later connections sent.
  struct AfterCut {
    bool cut = false;
    std::string firstLine;
    uint64_t bytesToServer = 0;
  };
  AfterCut afterCut() const;
  // The first line of each connection that carried bytes, in the order the connections came.
  std::vector<std::string> firstLines() const;

 private:
  struct Connection {
    std::string firstLine;
    uint64_t bytesToServer = 0;
    bool cut = false;
  };
  struct Link;
  void acceptLoop();
  void pump(const std::shared_ptr<Link>& link, size_t index, bool toServer);

  const int targetPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> cutAfter_{-1};
  mutable std::mutex lock_;
  std::vector<Connection> connections_;     // guarded by lock_
  std::vector<std::shared_ptr<Link>> links_;  // guarded by lock_
  std::vector<std::thread> threads_;          // guarded by lock_
  std::thread acceptor_;
};

}  // namespace tellovant::test_support

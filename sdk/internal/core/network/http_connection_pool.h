// Idle HttpConnections kept for reuse, so consecutive server calls share kept-alive connections while
// each call holds one of its own for as long as it runs. At most `maxIdle` connections are kept; one
// handed back beyond that is closed. Thread-safe.
//
// In a process made by fork the connections kept in the parent are forgotten, never used: the child's
// calls open connections of their own.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/internal/core/network/http_connection.h"
#include "sdk/internal/core/util/per_process.h"

namespace tellovant::sdk::internal::core::network {

class HttpConnectionPool {
 public:
  static constexpr size_t DEFAULT_MAX_IDLE = 8;

  explicit HttpConnectionPool(size_t maxIdle = DEFAULT_MAX_IDLE) : maxIdle_(maxIdle) {}
  HttpConnectionPool(const HttpConnectionPool&) = delete;
  HttpConnectionPool& operator=(const HttpConnectionPool&) = delete;

  // The most recently returned idle connection, or a new one. Throws IOException when a new one
  // cannot be made.
  std::unique_ptr<HttpConnection> acquire();
  // Parks `connection` for reuse, settings and all, or closes it when the pool is full. An inherited
  // connection (one made before this process was forked) is dropped.
  void release(std::unique_ptr<HttpConnection> connection);
  // Number of idle connections.
  size_t idleCount() const;

 private:
  struct Idle {
    std::mutex lock;
    std::vector<std::unique_ptr<HttpConnection>> connections;
  };

  const size_t maxIdle_;
  mutable util::PerProcess<Idle> idle_;
};

}  // namespace tellovant::sdk::internal::core::network

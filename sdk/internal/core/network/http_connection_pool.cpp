/*
 * Hands out idle connections from the back of a per-process list and takes them back there, so the
 * one used last, which its server is least likely to have closed, goes out first.
 */
#include "sdk/internal/core/network/http_connection_pool.h"

#include <utility>

namespace tellovant::sdk::internal::core::network {

std::unique_ptr<HttpConnection> HttpConnectionPool::acquire() {
  {
    Idle& idle = idle_.get();
    std::lock_guard guard(idle.lock);
    if (!idle.connections.empty()) {
      auto connection = std::move(idle.connections.back());
      idle.connections.pop_back();
      return connection;
    }
  }
  // The lock is already released here, so making a connection does not hold up other threads.
  return std::make_unique<HttpConnection>();
}

void HttpConnectionPool::release(std::unique_ptr<HttpConnection> connection) {
  if (!connection || connection->inherited()) return;
  Idle& idle = idle_.get();
  std::unique_lock guard(idle.lock);
  if (idle.connections.size() < maxIdle_) {
    idle.connections.push_back(std::move(connection));
    return;
  }
  guard.unlock();
  // Full: `connection` closes here, outside the lock.
}

size_t HttpConnectionPool::idleCount() const {
  Idle& idle = idle_.get();
  std::lock_guard guard(idle.lock);
  return idle.connections.size();
}

}  // namespace tellovant::sdk::internal::core::network

#include "sdk/internal/core/network/http_connection_pool.h"

#include <utility>

namespace tellovant::sdk::internal::core::network {

std::unique_ptr<HttpConnection> HttpConnectionPool::acquire() {
  {
    std::lock_guard guard(lock_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  return std::make_unique<HttpConnection>();
}

void HttpConnectionPool::release(std::unique_ptr<HttpConnection> connection) {
  if (!connection) return;
  std::unique_lock guard(lock_);
  if (idle_.size() < maxIdle_) {
    idle_.push_back(std::move(connection));
    return;
  }
  guard.unlock();
  // Full: `connection` closes here, outside the lock.
}

size_t HttpConnectionPool::idleCount() const {
  std::lock_guard guard(lock_);
  return idle_.size();
}

}  // namespace tellovant::sdk::internal::core::network

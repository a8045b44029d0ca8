// The stand-in for the platform's memory cache: keys to shared values, each with a cost (its size in
// bytes, say). When the costs add up to more than the limit, the least recently used entries are
// evicted, as the platform's cache may evict under memory pressure; a value costing more than the
// limit on its own is not kept at all. Thread-safe.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace tellovant::hostkit {

template <class V>
class Cache {
 public:
  explicit Cache(size_t totalCostLimit) : limit_(totalCostLimit) {}
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // The value under `key`, now the most recently used; null when none is kept.
  std::shared_ptr<V> objectForKey(const std::string& key) {
    std::lock_guard guard(lock_);
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->value;
  }

  // Keeps `value` (not null) under `key` with `cost`, replacing what was there, then evicts the least
  // recently used entries until the costs fit the limit.
  void setObject(const std::string& key, std::shared_ptr<V> value, size_t cost) {
    if (!value) return;
    std::lock_guard guard(lock_);
    removeLocked(key);
    if (cost > limit_) return;
    entries_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, entries_.begin());
    total_ += cost;
    while (total_ > limit_) {
      const std::string oldest = entries_.back().key;
      removeLocked(oldest);
    }
  }

  void removeAllObjects() {
    std::lock_guard guard(lock_);
    entries_.clear();
    index_.clear();
    total_ = 0;
  }

  // The sum of the costs of the entries kept.
  size_t totalCost() const {
    std::lock_guard guard(lock_);
    return total_;
  }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<V> value;
    size_t cost;
  };

  void removeLocked(const std::string& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return;
    total_ -= found->second->cost;
    entries_.erase(found->second);
    index_.erase(found);
  }

  const size_t limit_;
  mutable std::mutex lock_;
  std::list<Entry> entries_;  // most recently used first; guarded by lock_
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;  // guarded by lock_
  size_t total_ = 0;                                                             // guarded by lock_
};

}  // namespace tellovant::hostkit

// A light reference to a user (friends references, user search results): id, display name and avatar
// URL. A read-only view of the library's reference. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tellovant {

class TellovantUserReference final {
 public:
  // The library's reference behind this view; defined inside the library.
  struct Shared;

  explicit TellovantUserReference(std::shared_ptr<const Shared> shared);
  ~TellovantUserReference();
  TellovantUserReference(const TellovantUserReference&) = delete;
  TellovantUserReference& operator=(const TellovantUserReference&) = delete;

  std::optional<std::string> userId() const;
  std::optional<std::string> displayName() const;
  std::optional<std::string> avatarUrl() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant

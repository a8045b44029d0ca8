// A light reference to a user: id, display name and avatar URL. Not synchronised: fill it on one thread,
// then share it read-only. References compare by object identity.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tellovant::sdk::usermanagement {

class UserReference {
 public:
  class Builder;

  UserReference(const UserReference&) = delete;
  UserReference& operator=(const UserReference&) = delete;

  const std::optional<std::string>& getId() const { return userId_; }
  const std::optional<std::string>& getDisplayName() const { return displayName_; }
  const std::optional<std::string>& getAvatarUrl() const { return avatarUrl_; }

 private:
  // Every field absent.
  UserReference() = default;

  std::optional<std::string> userId_;
  std::optional<std::string> displayName_;
  std::optional<std::string> avatarUrl_;
};

// Fills one reference from a user id. Unlike the user builders, `build` returns the reference under
// construction itself: setters called after `build` change the reference already returned.
class UserReference::Builder {
 public:
  explicit Builder(std::optional<std::string> userId);

  Builder& setAvatarUrl(std::optional<std::string> avatarUrl);
  Builder& setDisplayName(std::optional<std::string> displayName);
  std::shared_ptr<UserReference> build() const { return reference_; }

 private:
  const std::shared_ptr<UserReference> reference_;
};

}  // namespace tellovant::sdk::usermanagement

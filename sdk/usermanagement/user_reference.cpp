/*
 * Fills a reference in place through chained setters, each writing straight into the shared
 * object.
 */
#include "sdk/usermanagement/user_reference.h"

#include <utility>

namespace tellovant::sdk::usermanagement {

// Uses new because the constructor is private: the nested Builder may call it, std::make_shared
// could not.
UserReference::Builder::Builder(std::optional<std::string> userId) : reference_(new UserReference()) {
  reference_->userId_ = std::move(userId);
}

UserReference::Builder& UserReference::Builder::setAvatarUrl(std::optional<std::string> avatarUrl) {
  reference_->avatarUrl_ = std::move(avatarUrl);
  return *this;
}

UserReference::Builder& UserReference::Builder::setDisplayName(std::optional<std::string> displayName) {
  reference_->displayName_ = std::move(displayName);
  return *this;
}

}  // namespace tellovant::sdk::usermanagement

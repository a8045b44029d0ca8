// The USER-scope repository holding the current user, the PrivateUser the server last returned for the
// device's user (absent until the first one is stored). Each initialisation makes a new one; switching
// or resetting the user and every reply that carries the current user replace the held user whole.
// Readers on any thread see either the old or the new user, never a mix.
#pragma once

#include <memory>
#include <mutex>

#include "sdk/internal/core/repository/repository.h"
#include "sdk/usermanagement/private_user.h"

namespace tellovant::sdk::usermanagement {

class UserManagementUserRepo : public internal::core::repository::Repository {
 public:
  UserManagementUserRepo() = default;
  UserManagementUserRepo(const UserManagementUserRepo&) = delete;
  UserManagementUserRepo& operator=(const UserManagementUserRepo&) = delete;

  internal::core::repository::RepositoryScope getScope() const override {
    return internal::core::repository::RepositoryScope::USER;
  }

  // The current user, or null before the first one is stored.
  std::shared_ptr<PrivateUser> getPrivateUser() const;
  // Replaces the current user. Null raises IllegalArgumentException "Missing required parameter:
  // privateUser" and keeps the held user.
  void setPrivateUser(std::shared_ptr<PrivateUser> privateUser);

 private:
  mutable std::mutex lock_;
  std::shared_ptr<PrivateUser> privateUser_;  // guarded by lock_
};

}  // namespace tellovant::sdk::usermanagement

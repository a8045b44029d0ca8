// The device user's id and password, kept on the device between app runs so that the next start
// authenticates as the same user. Immutable; safe to share between threads.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tellovant::sdk::usermanagement {

class UserCredentials {
 public:
  UserCredentials(std::optional<std::string> userId, std::optional<std::string> password)
      : userId_(std::move(userId)), password_(std::move(password)) {}

  const std::optional<std::string>& getUserId() const { return userId_; }
  // Never part of a text form or log line.
  const std::optional<std::string>& getPassword() const { return password_; }

 private:
  const std::optional<std::string> userId_;
  const std::optional<std::string> password_;
};

}  // namespace tellovant::sdk::usermanagement

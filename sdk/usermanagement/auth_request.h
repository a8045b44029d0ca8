// What the authentication step sends to open a session: the app id, the stored credentials of the
// device's user (both absent for an anonymous first authentication) and the platform service that
// describes the app, the library and the device, read when the request is converted for the wire.
// A plain record, created empty; fill and read it on one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/super_properties.h"

namespace tellovant::sdk::usermanagement {

class AuthRequest {
 public:
  AuthRequest() = default;

  const std::optional<std::string>& getAppId() const { return appId_; }
  void setAppId(std::optional<std::string> appId) { appId_ = std::move(appId); }

  // Absent for an anonymous first authentication.
  const std::optional<std::string>& getUserId() const { return userId_; }
  void setUserId(std::optional<std::string> userId) { userId_ = std::move(userId); }

  // Absent together with the user id. Never part of a text form or log line.
  const std::optional<std::string>& getPassword() const { return password_; }
  void setPassword(std::optional<std::string> password) { password_ = std::move(password); }

  const std::shared_ptr<internal::core::SuperProperties>& getSuperProperties() const { return superProperties_; }
  void setSuperProperties(std::shared_ptr<internal::core::SuperProperties> superProperties) {
    superProperties_ = std::move(superProperties);
  }

 private:
  std::optional<std::string> appId_;
  std::optional<std::string> userId_;
  std::optional<std::string> password_;
  std::shared_ptr<internal::core::SuperProperties> superProperties_;
};

}  // namespace tellovant::sdk::usermanagement

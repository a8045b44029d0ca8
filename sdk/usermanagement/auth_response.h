// What a successful authentication yields once the server's reply is converted: the session id every
// later call carries, the authenticated user, the server time, the app's push configuration, the
// application's info and the media-upload settings. A plain record; fill and read it on one thread at
// a time, then share it read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/media_upload_settings.h"

namespace tellovant::sdk::pushnotifications {
class PushNotificationsConfig;
}
namespace tellovant::sdk::usermanagement {
class PrivateUser;

class AuthResponse {
 public:
  AuthResponse() = default;

  // Secret: never part of a text form or log line.
  const std::optional<std::string>& getSessionId() const { return sessionId_; }
  void setSessionId(std::optional<std::string> sessionId) { sessionId_ = std::move(sessionId); }

  const std::shared_ptr<PrivateUser>& getPrivateUser() const { return privateUser_; }
  void setPrivateUser(std::shared_ptr<PrivateUser> privateUser) { privateUser_ = std::move(privateUser); }

  // Seconds since the Unix epoch at authentication; 0 when the server sent none.
  int64_t getServerTime() const { return serverTimeInSeconds_; }
  void setServerTime(int64_t serverTimeInSeconds) { serverTimeInSeconds_ = serverTimeInSeconds; }

  const std::shared_ptr<pushnotifications::PushNotificationsConfig>& getPushNotificationsConfigs() const {
    return pushNotificationsConfigs_;
  }
  void setPushNotificationsConfigs(std::shared_ptr<pushnotifications::PushNotificationsConfig> configs) {
    pushNotificationsConfigs_ = std::move(configs);
  }

  const std::shared_ptr<const internal::core::ApplicationInfo>& getApplicationInfo() const {
    return applicationInfo_;
  }
  void setApplicationInfo(std::shared_ptr<const internal::core::ApplicationInfo> applicationInfo) {
    applicationInfo_ = std::move(applicationInfo);
  }

  const std::shared_ptr<internal::core::MediaUploadSettings>& getMediaUploadSettings() const {
    return mediaUploadSettings_;
  }
  void setMediaUploadSettings(std::shared_ptr<internal::core::MediaUploadSettings> settings) {
    mediaUploadSettings_ = std::move(settings);
  }

 private:
  std::optional<std::string> sessionId_;
  std::shared_ptr<PrivateUser> privateUser_;
  int64_t serverTimeInSeconds_ = 0;
  std::shared_ptr<pushnotifications::PushNotificationsConfig> pushNotificationsConfigs_;
  std::shared_ptr<const internal::core::ApplicationInfo> applicationInfo_;
  std::shared_ptr<internal::core::MediaUploadSettings> mediaUploadSettings_;
};

}  // namespace tellovant::sdk::usermanagement

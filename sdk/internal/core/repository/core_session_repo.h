// The SESSION-scope repository of the core: what the server granted for the running session, namely the
// app id it was opened for, the session id sent with every call, the server time at authentication,
// the application's settings and the media-upload settings. A fresh one is filled by each
// initialisation; re-authentications rewrite its fields. Every field is read and written whole under
// one lock, so readers on other threads always see a complete value.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/internal/core/app_id.h"
#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/media_upload_settings.h"
#include "sdk/internal/core/repository/repository.h"

namespace tellovant::sdk::internal::core::repository {

class CoreSessionRepo : public Repository {
 public:
  // Every field absent, the server time 0.
  CoreSessionRepo() = default;
  CoreSessionRepo(const CoreSessionRepo&) = delete;
  CoreSessionRepo& operator=(const CoreSessionRepo&) = delete;

  RepositoryScope getScope() const override { return RepositoryScope::SESSION; }

  std::optional<AppId> getAppId() const;
  // Absent raises IllegalArgumentException "Missing required parameter: appId"; the field then stays.
  void setAppId(std::optional<AppId> appId);

  std::optional<std::string> getSessionId() const;
  // Absent or empty raises IllegalArgumentException "Missing required parameter: sessionId"; the field
  // then stays.
  void setSessionId(std::optional<std::string> sessionId);

  // Seconds.
  int64_t getServerTime() const;
  void setServerTime(int64_t serverTimeInSeconds);

  // May be null.
  std::shared_ptr<const ApplicationInfo> getApplicationInfo() const;
  void setApplicationInfo(std::shared_ptr<const ApplicationInfo> applicationInfo);

  // May be null.
  std::shared_ptr<MediaUploadSettings> getMediaUploadSettings() const;
  void setMediaUploadSettings(std::shared_ptr<MediaUploadSettings> mediaUploadSettings);

 private:
  mutable std::mutex lock_;
  std::optional<AppId> appId_;                                // guarded by lock_
  std::optional<std::string> sessionId_;                      // guarded by lock_
  int64_t serverTimeInSeconds_ = 0;                           // guarded by lock_
  std::shared_ptr<MediaUploadSettings> mediaUploadSettings_;  // guarded by lock_
  std::shared_ptr<const ApplicationInfo> applicationInfo_;    // guarded by lock_
};

}  // namespace tellovant::sdk::internal::core::repository

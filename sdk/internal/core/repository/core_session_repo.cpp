/*
 * Plain guarded storage for the session's values, where getters return copies made under the lock
 * and setters replace a field whole. Each call locks separately, so two getters in a row may
 * straddle a re-authentication and return values from different ones.
 */
#include "sdk/internal/core/repository/core_session_repo.h"

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::internal::core::repository {

using util::Check;

std::optional<AppId> CoreSessionRepo::getAppId() const {
  std::lock_guard guard(lock_);
  return appId_;
}

void CoreSessionRepo::setAppId(std::optional<AppId> appId) {
  // Checked before the lock and the move, so a refused call leaves the stored id untouched.
  Check::Argument::is(appId.has_value(), "Missing required parameter: appId");
  std::lock_guard guard(lock_);
  appId_ = std::move(appId);
}

std::optional<std::string> CoreSessionRepo::getSessionId() const {
  std::lock_guard guard(lock_);
  return sessionId_;
}

void CoreSessionRepo::setSessionId(std::optional<std::string> sessionId) {
  // The order matters: the text is looked at only once it is known to be present.
  Check::Argument::is(sessionId.has_value() && !sessionId->empty(), "Missing required parameter: sessionId");
  std::lock_guard guard(lock_);
  sessionId_ = std::move(sessionId);
}

int64_t CoreSessionRepo::getServerTime() const {
  std::lock_guard guard(lock_);
  return serverTimeInSeconds_;
}

void CoreSessionRepo::setServerTime(int64_t serverTimeInSeconds) {
  std::lock_guard guard(lock_);
  serverTimeInSeconds_ = serverTimeInSeconds;
}

std::shared_ptr<const ApplicationInfo> CoreSessionRepo::getApplicationInfo() const {
  std::lock_guard guard(lock_);
  return applicationInfo_;
}

void CoreSessionRepo::setApplicationInfo(std::shared_ptr<const ApplicationInfo> applicationInfo) {
  std::lock_guard guard(lock_);
  applicationInfo_ = std::move(applicationInfo);
}

std::shared_ptr<MediaUploadSettings> CoreSessionRepo::getMediaUploadSettings() const {
  std::lock_guard guard(lock_);
  // The lock covers the pointer alone. The settings object is shared and not const, so changes
  // made through this pointer are seen by its other holders and are not guarded here.
  return mediaUploadSettings_;
}

void CoreSessionRepo::setMediaUploadSettings(std::shared_ptr<MediaUploadSettings> mediaUploadSettings) {
  std::lock_guard guard(lock_);
  mediaUploadSettings_ = std::move(mediaUploadSettings);
}

}  // namespace tellovant::sdk::internal::core::repository

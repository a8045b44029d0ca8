// The emulator's in-memory world: the applications it serves, their users and the open sessions.
// It answers the server's side of authentication and checks the session id of every other call.
// Errors the API defines are raised as olvex::THErrors. Thread-safe: one mutex guards everything,
// and nothing calls out while holding it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "emulator/src/app_config.h"
#include "olvex_types.h"

namespace tellovant::emulator {

// An open session as the emulator keeps it.
struct SessionInfo {
  std::string sessionId;
  std::string appId;
  std::string userId;
  // The device's session properties, as sent at authentication or by the last updateSession.
  std::optional<olvex::THSuperProperties> properties;
  std::chrono::system_clock::time_point expiresAt;
};

// A user id with its password.
struct UserCredentials {
  std::string userId;
  std::string password;
};

class EmulatorState {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `clock` gives the server time and drives session expiry (the system clock when empty);
  // a session expires `sessionLifetime` after it was opened.
  EmulatorState(Clock clock, std::chrono::seconds sessionLifetime);
  EmulatorState(const EmulatorState&) = delete;
  EmulatorState& operator=(const EmulatorState&) = delete;

  // Adds an application, replacing one with the same id. Requires a non-empty app id.
  void addApp(AppConfig app);
  // The base URL that default upload endpoints are made from.
  void setBaseUrl(std::string baseUrl);

  // Creates a user of the app with a numeric id and a server-made password.
  // Throws std::invalid_argument for an unknown app.
  UserCredentials createUser(const std::string& appId);

  // Opens a session: for a new anonymous user when the request has no credentials, otherwise
  // for the user they name. Throws THErrors: MissingFields without an app id, BCErrInvalidApp
  // for an unknown app, InvalidUserOrPassword for credentials that do not match a user of the app.
  olvex::THSdkAuthResponse authenticate(const olvex::THSdkAuthRequest& request);
  // The open session `sessionId`. Throws THErrors holding InvalidSession when it is unknown or
  // has expired (an expired session is closed).
  SessionInfo requireSession(const std::string& sessionId);
  // Replaces the session's properties. Throws as requireSession.
  void updateSessionProperties(const std::string& sessionId, olvex::THSuperProperties properties);

  // The session `sessionId`, expired or not, when it is still kept.
  std::optional<SessionInfo> findSession(const std::string& sessionId) const;
  // Makes one session, or every session, expire now.
  void expireSession(const std::string& sessionId);
  void expireAllSessions();
  std::size_t openSessions() const;

 private:
  struct User {
    std::string appId;
    olvex::THPrivateUser record;
    int sessionsOpened = 0;
  };

  std::chrono::system_clock::time_point now() const;
  // These require mutex_ held.
  User& newUserLocked(const std::string& appId);
  SessionInfo& requireSessionLocked(const std::string& sessionId, std::chrono::system_clock::time_point at);
  std::string uploadEndpointLocked(const AppConfig& app) const;

  const Clock clock_;
  const std::chrono::seconds sessionLifetime_;
  mutable std::mutex mutex_;
  std::string baseUrl_;
  std::map<std::string, AppConfig> apps_;
  std::map<std::string, User> users_;
  std::map<std::string, SessionInfo> sessions_;
  int64_t nextUserId_ = 1000001;
};

}  // namespace tellovant::emulator

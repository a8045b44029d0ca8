#include "emulator/src/emulator_state.h"

#include <random>
#include <stdexcept>
#include <utility>

namespace tellovant::emulator {

namespace {

olvex::THErrors apiError(olvex::THErrorCode::type code, std::string message) {
  olvex::THError error;
  error.__set_errorCode(code);
  error.__set_errorMsg(std::move(message));
  olvex::THErrors errors;
  errors.__set_errors({error});
  return errors;
}

// 128 random bits as lower-case hex, from the operating system's generator: session ids and
// passwords must not be guessable.
std::string randomToken() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string token;
  token.reserve(32);
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = device();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) token.push_back(kHex[bits & 0xF]);
  }
  return token;
}

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

EmulatorState::EmulatorState(Clock clock, std::chrono::seconds sessionLifetime)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      sessionLifetime_(sessionLifetime) {}

std::chrono::system_clock::time_point EmulatorState::now() const { return clock_(); }

void EmulatorState::addApp(AppConfig app) {
  if (app.appId.empty()) throw std::invalid_argument("app id must not be empty");
  std::lock_guard lock(mutex_);
  std::string id = app.appId;
  apps_.insert_or_assign(std::move(id), std::move(app));
}

void EmulatorState::setBaseUrl(std::string baseUrl) {
  std::lock_guard lock(mutex_);
  baseUrl_ = std::move(baseUrl);
}

UserCredentials EmulatorState::createUser(const std::string& appId) {
  std::lock_guard lock(mutex_);
  if (!apps_.count(appId)) throw std::invalid_argument("unknown app id: " + appId);
  const User& user = newUserLocked(appId);
  return {user.record.id, user.record.password};
}

EmulatorState::User& EmulatorState::newUserLocked(const std::string& appId) {
  User user;
  user.appId = appId;
  user.record.__set_id(std::to_string(nextUserId_++));
  user.record.__set_password(randomToken());
  user.record.__set_publicProperties({});
  user.record.__set_privateProperties({});
  user.record.__set_internalPublicProperties({});
  user.record.__set_internalPrivateProperties({});
  user.record.__set_identities({});
  std::string id = user.record.id;
  return users_.emplace(std::move(id), std::move(user)).first->second;
}

std::string EmulatorState::uploadEndpointLocked(const AppConfig& app) const {
  return app.uploadEndpoint ? *app.uploadEndpoint : baseUrl_ + "/files/";
}

olvex::THSdkAuthResponse EmulatorState::authenticate(const olvex::THSdkAuthRequest& request) {
  if (!request.__isset.appId || request.appId.empty()) {
    throw apiError(olvex::THErrorCode::MissingFields, "Missing required field: appId");
  }
  const auto openedAt = now();
  std::lock_guard lock(mutex_);
  const auto app = apps_.find(request.appId);
  if (app == apps_.end()) {
    throw apiError(olvex::THErrorCode::BCErrInvalidApp, "Unknown app id: " + request.appId);
  }

  User* user = nullptr;
  if (request.__isset.userId || request.__isset.password) {
    const auto found = request.__isset.userId ? users_.find(request.userId) : users_.end();
    const bool matches = found != users_.end() && found->second.appId == request.appId &&
                         request.__isset.password && sameSecret(found->second.record.password, request.password);
    if (!matches) throw apiError(olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password");
    user = &found->second;
  } else {
    user = &newUserLocked(request.appId);
  }

  for (auto it = sessions_.begin(); it != sessions_.end();) {
    it = it->second.expiresAt <= openedAt ? sessions_.erase(it) : std::next(it);
  }
  SessionInfo session;
  session.sessionId = randomToken();
  session.appId = request.appId;
  session.userId = user->record.id;
  if (request.__isset.sessionProperties) session.properties = request.sessionProperties;
  session.expiresAt = openedAt + sessionLifetime_;
  sessions_.emplace(session.sessionId, session);

  const AppConfig& config = app->second;
  olvex::THSdkAuthResponse response;
  response.__set_sessionId(session.sessionId);
  response.__set_user(user->record);
  response.__set_serverTime(std::chrono::duration_cast<std::chrono::seconds>(openedAt.time_since_epoch()).count());
  response.__set_firstSession(user->sessionsOpened++ == 0);
  olvex::THApplicationInfo info;
  info.__set_name(config.name);
  if (config.iconUrl) info.__set_iconUrl(*config.iconUrl);
  info.__set_properties(config.properties);
  response.__set_applicationInfo(info);
  response.__set_uploadEndpoint(uploadEndpointLocked(config));
  olvex::THUploadChunkSize chunks;
  chunks.__set_wifi(config.chunkSizeWifi);
  chunks.__set_lte(config.chunkSizeLte);
  chunks.__set_tg(config.chunkSize3g);
  chunks.__set_other(config.chunkSizeOther);
  response.__set_uploadChunkSize(chunks);
  response.__set_uploadFileSizeLimit(config.uploadFileSizeLimit);
  return response;
}

SessionInfo& EmulatorState::requireSessionLocked(const std::string& sessionId, std::chrono::system_clock::time_point at) {
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) throw apiError(olvex::THErrorCode::InvalidSession, "Invalid session");
  if (found->second.expiresAt <= at) {
    sessions_.erase(found);
    throw apiError(olvex::THErrorCode::InvalidSession, "Session expired");
  }
  return found->second;
}

SessionInfo EmulatorState::requireSession(const std::string& sessionId) {
  const auto at = now();
  std::lock_guard lock(mutex_);
  return requireSessionLocked(sessionId, at);
}

void EmulatorState::updateSessionProperties(const std::string& sessionId, olvex::THSuperProperties properties) {
  const auto at = now();
  std::lock_guard lock(mutex_);
  requireSessionLocked(sessionId, at).properties = std::move(properties);
}

std::optional<SessionInfo> EmulatorState::findSession(const std::string& sessionId) const {
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) return std::nullopt;
  return found->second;
}

void EmulatorState::expireSession(const std::string& sessionId) {
  const auto at = now();
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(sessionId);
  if (found != sessions_.end()) found->second.expiresAt = at;
}

void EmulatorState::expireAllSessions() {
  const auto at = now();
  std::lock_guard lock(mutex_);
  for (auto& [id, session] : sessions_) session.expiresAt = at;
}

std::size_t EmulatorState::openSessions() const {
  const auto at = now();
  std::lock_guard lock(mutex_);
  std::size_t open = 0;
  for (const auto& [id, session] : sessions_) open += session.expiresAt > at ? 1 : 0;
  return open;
}

}  // namespace tellovant::emulator

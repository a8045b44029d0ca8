/*
 * Answers sign-ins, user updates, identity lookups and friend changes from maps held in memory
 * under one mutex. Sign-in creates or finds a user and opens a session; a session call then reads
 * the clock, takes the lock, resolves the session id to its user and works on that user while the
 * lock is held. Methods ending in Locked assume the mutex is already held and never take it, so
 * they can call one another. Users, sessions, expiry times and identity owners refer to each other
 * by id, so an entry in one map must be added or removed together with its counterparts. Unused
 * anonymous users are the only users ever erased, which is why ids in friend sets and identity
 * owners can be looked up without a check.
 */
#include "emulator/src/emulator_state.h"

#include "emulator/src/api_error.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "emulator/src/paging.h"
#include "emulator/src/random_token.h"

namespace tellovant::emulator {

namespace {

void requireProvider(const std::string& provider) {
  if (provider.empty()) throw missingField("provider");
}

// The provider is checked first, so an identity lacking both fields reports the provider. Passing
// this check also means providerIdOf has a non-empty token to hash when the provider id is absent.
void requireIdentity(const olvex::THIdentity& identity) {
  if (!identity.__isset.provider || identity.provider.empty()) throw missingField("provider");
  if (!identity.__isset.accessToken || identity.accessToken.empty()) throw missingField("accessToken");
}

// The provider user id an identity names: its own, or for a token-only identity one derived from
// the token (64-bit FNV-1a as hex), so the same token always names the same provider user.
std::string providerIdOf(const olvex::THIdentity& identity) {
  // An id that is set but empty counts as absent and falls through to the token hash.
  if (identity.__isset.providerId && !identity.providerId.empty()) return identity.providerId;
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : identity.accessToken) {
    // The cast keeps the byte in 0 to 255. Where char is signed, a byte above 0x7F would otherwise
    // be sign-extended into the upper bits and give a different id on different platforms.
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = EmulatorState::kTokenDerivedIdPrefix;
  // Takes four bits at a time from the top, shifts 60, 56 and so on to 0, so leading zeros are
  // kept and there are always 16 digits. The token "a" gives "token-af63dc4c8601ec8c".
  for (int shift = 60; shift >= 0; shift -= 4) id.push_back(kHex[(hash >> shift) & 0xF]);
  return id;
}

std::string lowerAscii(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so the byte goes through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Copies field by field so that the password and both private property maps stay out of what other
// users see. A new field of the private record stays hidden until it is added here. Display name
// and avatar are left unset, not set to empty, when the user has none.
olvex::THPublicUser publicRecord(const olvex::THPrivateUser& user) {
  olvex::THPublicUser result;
  result.__set_id(user.id);
  if (user.__isset.displayName) result.__set_displayName(user.displayName);
  if (user.__isset.avatarUrl) result.__set_avatarUrl(user.avatarUrl);
  result.__set_identities(user.identities);
  result.__set_publicProperties(user.publicProperties);
  result.__set_internalPublicProperties(user.internalPublicProperties);
  return result;
}

olvex::THUserReference referenceTo(const olvex::THPrivateUser& user) {
  olvex::THUserReference result;
  result.__set_id(user.id);
  if (user.__isset.displayName) result.__set_displayName(user.displayName);
  if (user.__isset.avatarUrl) result.__set_avatarUrl(user.avatarUrl);
  return result;
}

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const std::string& a, const std::string& b) {
  // Texts of different length never match, and returning here keeps b[i] in range in the loop
  // below.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Collects differing bits instead of stopping at the first one: 'a' against 'c' leaves 2 in the
  // result, and later equal bytes can not clear it.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

EmulatorState::EmulatorState(Clock clock, std::chrono::seconds sessionLifetime, std::size_t maxUnusedAnonymousUsers)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      sessionLifetime_(sessionLifetime),
      maxUnusedAnonymousUsers_(maxUnusedAnonymousUsers) {
  // With a limit of zero, authenticate would forget the user it has just created while still
  // holding a pointer to it.
  if (maxUnusedAnonymousUsers == 0) throw std::invalid_argument("at least one unused anonymous user must be kept");
}

// Runs the clock given to the constructor, which may be any code. Callers read it before locking,
// because a clock that called back into this object would deadlock on the non-recursive mutex.
std::chrono::system_clock::time_point EmulatorState::now() const { return clock_(); }

// Gives no value both for an unknown id and for a user of another app. It does not mark the user
// used, so looking at an anonymous user does not keep them from being forgotten.
std::optional<olvex::THPublicUser> EmulatorState::findAppUser(const std::string& appId, const std::string& userId) const {
  std::lock_guard guard(mutex_);
  const auto user = users_.find(userId);
  if (user == users_.end() || user->second.appId != appId) return std::nullopt;
  return publicRecord(user->second.record);
}

void EmulatorState::addApp(AppConfig app) {
  if (app.appId.empty()) throw std::invalid_argument("app id must not be empty");
  std::lock_guard lock(mutex_);
  // The key is copied first because app, and its appId with it, is moved from in the next call.
  std::string id = app.appId;
  apps_.insert_or_assign(std::move(id), std::move(app));
}

void EmulatorState::setBaseUrl(std::string baseUrl) {
  std::lock_guard lock(mutex_);
  baseUrl_ = std::move(baseUrl);
}

std::optional<AppConfig> EmulatorState::findApp(const std::string& appId) const {
  std::lock_guard lock(mutex_);
  auto found = apps_.find(appId);
  if (found == apps_.end()) return std::nullopt;
  // Returns a copy, which stays valid after the lock is released even if addApp replaces the
  // entry.
  return found->second;
}

// The user is not put in anonymousUsers_, so the limit on unused anonymous users never removes
// them, even if they never sign in.
UserCredentials EmulatorState::createUser(const std::string& appId) {
  std::lock_guard lock(mutex_);
  if (!apps_.count(appId)) throw std::invalid_argument("unknown app id: " + appId);
  const User& user = newUserLocked(appId);
  return {user.record.id, user.record.password};
}

// Stores a fresh user under the next number, the first being "1000001". The returned reference
// stays valid while other users come and go, because std::map does not move its elements; callers
// rely on this when they keep User pointers under the lock.
EmulatorState::User& EmulatorState::newUserLocked(const std::string& appId) {
  User user;
  user.appId = appId;
  user.record.__set_id(std::to_string(nextUserId_++));
  user.record.__set_password(randomToken());
  // Setting empty maps and an empty list marks these fields as present, so a new user's record
  // carries them as empty, not as missing.
  user.record.__set_publicProperties({});
  user.record.__set_privateProperties({});
  user.record.__set_internalPublicProperties({});
  user.record.__set_internalPrivateProperties({});
  user.record.__set_identities({});
  // The id is copied out before the user is moved into the map.
  std::string id = user.record.id;
  return users_.emplace(std::move(id), std::move(user)).first->second;
}

std::string EmulatorState::uploadEndpointLocked(const AppConfig& app) const {
  // The app's own endpoint wins. The default is built on each call, so a later setBaseUrl applies
  // to the sign-ins after it.
  return app.uploadEndpoint ? *app.uploadEndpoint : baseUrl_ + "/files/";
}

olvex::THSdkAuthResponse EmulatorState::authenticate(const olvex::THSdkAuthRequest& request) {
  if (!request.__isset.appId || request.appId.empty()) {
    throw apiError(olvex::THErrorCode::MissingFields, "Missing required field: appId");
  }
  // One reading serves the whole sign-in: the sweep of expired sessions, the new expiry time and
  // the reported server time all agree.
  const auto openedAt = now();
  std::lock_guard lock(mutex_);
  const auto app = apps_.find(request.appId);
  if (app == apps_.end()) {
    throw apiError(olvex::THErrorCode::BCErrInvalidApp, "Unknown app id: " + request.appId);
  }

  User* user = nullptr;
  // Either field alone selects the credentials path, so a request with only a user id or only a
  // password is refused and does not create an anonymous user.
  if (request.__isset.userId || request.__isset.password) {
    const auto found = request.__isset.userId ? users_.find(request.userId) : users_.end();
    // An unknown id, a user of another app, a missing password and a wrong one all end in the same
    // error, so the reply does not tell which it was.
    const bool matches = found != users_.end() && found->second.appId == request.appId && request.__isset.password &&
                         sameSecret(found->second.record.password, request.password);
    if (!matches) throw apiError(olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password");
    user = &found->second;
    user->used = true;
  } else {
    user = &newUserLocked(request.appId);
  }

  // Each sign-in adds one session and may close several, so a backlog of expired ones shrinks as
  // sign-ins go on. Closing sessions erases no users, so the user pointer stays valid.
  closeExpiredSessionsLocked(openedAt);
  SessionInfo session;
  session.sessionId = randomToken();
  session.appId = request.appId;
  session.userId = user->record.id;
  if (request.__isset.sessionProperties) session.properties = request.sessionProperties;
  session.expiresAt = openedAt + sessionLifetime_;
  openSessionLocked(session);
  // Holds only for a user created in this call, since the credentials path sets used first. The
  // counter is still zero here because it is raised further down, when the response is filled.
  if (!user->used && user->sessionsOpened == 0) {
    anonymousUsers_.emplace_back(user->record.id, session.sessionId);
    // The new user is at the back of the queue and the limit is at least one, so user survives
    // this call and can be read below.
    forgetUnusedAnonymousUsersLocked();
  }

  const AppConfig& config = app->second;
  olvex::THSdkAuthResponse response;
  response.__set_sessionId(session.sessionId);
  response.__set_user(user->record);
  response.__set_serverTime(std::chrono::duration_cast<std::chrono::seconds>(openedAt.time_since_epoch()).count());
  // The post-increment compares the old count, so only the user's first sign-in reports true, and
  // then counts this one.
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

// Users who were used in the meantime just leave the queue and stay stored. With a limit of 2 and
// a queue of A, B and C, A is taken out, and is erased only if still unused. Such a user has no
// friends, no identities and only the session recorded here, because gaining any of these marks
// them used; so nothing else needs cleaning up.
void EmulatorState::forgetUnusedAnonymousUsersLocked() {
  while (anonymousUsers_.size() > maxUnusedAnonymousUsers_) {
    // Moves the strings out before pop_front destroys the entry they came from.
    const auto [userId, sessionId] = std::move(anonymousUsers_.front());
    anonymousUsers_.pop_front();
    const auto user = users_.find(userId);
    if (user == users_.end() || user->second.used) continue;
    users_.erase(user);
    if (const auto session = sessions_.find(sessionId); session != sessions_.end()) closeSessionLocked(session);
  }
}

SessionInfo& EmulatorState::requireSessionLocked(const std::string& sessionId,
                                                 std::chrono::system_clock::time_point at) {
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) throw apiError(olvex::THErrorCode::InvalidSession, "Invalid session");
  // A session is already expired at the exact moment of expiresAt. The first call after that
  // reports "Session expired" and closes it, so the next one with the same id reports "Invalid
  // session".
  if (found->second.expiresAt <= at) {
    closeSessionLocked(found);
    throw apiError(olvex::THErrorCode::InvalidSession, "Session expired");
  }
  // The lookup can not fail, because a user is erased only together with their session. Marking
  // happens before the caller's own checks, so a call that is then refused still counts as use.
  users_.at(found->second.userId).used = true;
  return found->second;
}

void EmulatorState::openSessionLocked(const SessionInfo& session) {
  sessions_.emplace(session.sessionId, session);
  expiries_.emplace(session.expiresAt, session.sessionId);
  users_.at(session.userId).sessions.insert(session.sessionId);
}

// The session entry goes last, since the two erasures before it read their keys from it. The user
// may already be gone, as forgetUnusedAnonymousUsersLocked erases the user first. The iterator is
// invalid afterwards.
void EmulatorState::closeSessionLocked(std::map<std::string, SessionInfo>::iterator session) {
  expiries_.erase({session->second.expiresAt, session->first});
  if (const auto user = users_.find(session->second.userId); user != users_.end()) {
    user->second.sessions.erase(session->first);
  }
  sessions_.erase(session);
}

void EmulatorState::setExpiryLocked(SessionInfo& session, std::chrono::system_clock::time_point expiresAt) {
  // The old pair must be removed while session still holds the old time, which is part of the key;
  // otherwise a stale entry would stay in expiries_.
  expiries_.erase({session.expiresAt, session.sessionId});
  session.expiresAt = expiresAt;
  expiries_.emplace(expiresAt, session.sessionId);
}

void EmulatorState::closeExpiredSessionsLocked(std::chrono::system_clock::time_point at) {
  for (std::size_t closed = 0; closed < kExpiredSessionsClosedPerSignIn && !expiries_.empty(); ++closed) {
    // The set is ordered by time, so its first entry expires soonest and one that is still open
    // ends the sweep. It is read afresh in each round because closing the session removes it.
    const auto& [expiresAt, sessionId] = *expiries_.begin();
    if (expiresAt > at) return;
    // The session is found before the call, as sessionId refers to the very entry that closing
    // erases.
    closeSessionLocked(sessions_.find(sessionId));
  }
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

// Returns the lock together with the user, so the reference is guarded for as long as the caller
// keeps the result. Callers must not lock mutex_ again or call a public method that does while
// they hold it. If the session is refused, the exception releases the lock.
EmulatorState::SessionUser EmulatorState::lockSessionUser(const std::string& sessionId) {
  const auto at = now();
  std::unique_lock lock(mutex_);
  User& user = users_.at(requireSessionLocked(sessionId, at).userId);
  return {std::move(lock), user};
}

EmulatorState::User& EmulatorState::controlUserLocked(const std::string& userId) {
  const auto found = users_.find(userId);
  if (found == users_.end()) throw std::invalid_argument("unknown user id: " + userId);
  // A user named by a control helper is kept from here on, even if they signed in anonymously and
  // made no call.
  found->second.used = true;
  return found->second;
}

// A user of another app looks the same as an unknown one, which keeps the apps apart for every
// caller.
EmulatorState::User* EmulatorState::appUserLocked(const std::string& appId, const std::string& userId) {
  const auto found = users_.find(userId);
  return found != users_.end() && found->second.appId == appId ? &found->second : nullptr;
}

EmulatorState::User* EmulatorState::identityOwnerLocked(const std::string& appId, const std::string& provider,
                                                        const std::string& providerId) {
  const auto owner = identityOwners_.find({appId, provider, providerId});
  // The owner always exists, because adding an identity goes through a session or a control
  // helper, and both mark the user used and so never forgotten.
  return owner == identityOwners_.end() ? nullptr : &users_.at(owner->second);
}

// Ids without an owner are skipped, and an id listed twice gives two entries. Callers tolerate the
// repeats: they collect into a map or set, or make changes that have no further effect the second
// time.
std::vector<std::pair<std::string, EmulatorState::User*>> EmulatorState::identityOwnersLocked(
    const std::string& appId, const std::string& provider, const std::vector<std::string>& providerIds) {
  std::vector<std::pair<std::string, User*>> owners;
  for (const std::string& providerId : providerIds) {
    if (User* owner = identityOwnerLocked(appId, provider, providerId)) owners.emplace_back(providerId, owner);
  }
  return owners;
}

// ---------------------------------------------------------------- user details and identities

void EmulatorState::updateUserLocked(User& user, const olvex::THPrivateUser& request) {
  olvex::THPrivateUser& record = user.record;
  if (request.__isset.displayName) record.__set_displayName(request.displayName);
  if (request.__isset.avatarUrl) record.__set_avatarUrl(request.avatarUrl);
  const auto merge = [](std::map<std::string, std::string>& into, bool present,
                        const std::map<std::string, std::string>& from) {
    if (!present) return;
    // Keys the request does not mention stay, so a key can be overwritten but not removed: a=1,
    // b=2 merged with b=3, c=4 gives a=1, b=3, c=4.
    for (const auto& [key, value] : from) into.insert_or_assign(key, value);
  };
  merge(record.publicProperties, request.__isset.publicProperties, request.publicProperties);
  merge(record.privateProperties, request.__isset.privateProperties, request.privateProperties);
  merge(record.internalPublicProperties, request.__isset.internalPublicProperties, request.internalPublicProperties);
  merge(record.internalPrivateProperties, request.__isset.internalPrivateProperties, request.internalPrivateProperties);
}

void EmulatorState::addIdentityLocked(User& user, const olvex::THIdentity& identity) {
  requireIdentity(identity);
  const std::string providerId = providerIdOf(identity);
  const User* owner = identityOwnerLocked(user.appId, identity.provider, providerId);
  // Ownership is checked before anything is dropped, so a refused identity leaves the user's
  // present one in place. The same user may add an identity again, which replaces its access
  // token.
  if (owner != nullptr && owner != &user) {
    throw apiError(olvex::THErrorCode::IdentityAlreadyExists, "Identity already belongs to another user");
  }
  // Removes the old entry, its token and its owner record, so a user holds at most one identity
  // per provider and the former provider id becomes free for others.
  dropIdentityLocked(user, identity.provider);
  // Only the provider and its user id go into the record, which is returned to clients and copied
  // into public records; the token is kept apart in accessTokens.
  olvex::THIdentity stored;
  stored.__set_provider(identity.provider);
  stored.__set_providerId(providerId);
  user.record.identities.push_back(std::move(stored));
  user.accessTokens.insert_or_assign(identity.provider, identity.accessToken);
  identityOwners_.insert_or_assign({user.appId, identity.provider, providerId}, user.record.id);
}

void EmulatorState::dropIdentityLocked(User& user, const std::string& provider) {
  std::erase_if(user.record.identities, [&](const olvex::THIdentity& held) {
    if (held.provider != provider) return false;
    // The owner key needs the provider id held in the record, so it is erased while the element
    // still exists.
    identityOwners_.erase({user.appId, held.provider, held.providerId});
    return true;
  });
  user.accessTokens.erase(provider);
}

olvex::THPrivateUser EmulatorState::updateUser(const std::string& sessionId, const olvex::THPrivateUser& request) {
  auto [lock, user] = lockSessionUser(sessionId);
  updateUserLocked(user, request);
  // The copy to return is made before the lock is released at the end of the scope.
  return user.record;
}

olvex::THPrivateUser EmulatorState::addIdentity(const std::string& sessionId, const olvex::THIdentity& identity) {
  auto [lock, user] = lockSessionUser(sessionId);
  addIdentityLocked(user, identity);
  return user.record;
}

olvex::THPrivateUser EmulatorState::removeIdentity(const std::string& sessionId, const olvex::THIdentity& identity) {
  auto [lock, user] = lockSessionUser(sessionId);
  // Only the provider is needed here, as a user has one identity for each; a provider the user
  // does not hold changes nothing.
  if (!identity.__isset.provider || identity.provider.empty()) throw missingField("provider");
  dropIdentityLocked(user, identity.provider);
  return user.record;
}

olvex::THPrivateUser EmulatorState::getPrivateUserByIdentity(const std::string& sessionId,
                                                             const olvex::THIdentity& identity) {
  auto [lock, caller] = lockSessionUser(sessionId);
  requireIdentity(identity);
  // Without a provider id the lookup goes by the token's hash, so a different token normally names
  // another id and ends in EMNotFound. The token mismatch below is reached mainly when the request
  // gives the provider id itself.
  const User* owner = identityOwnerLocked(caller.appId, identity.provider, providerIdOf(identity));
  if (owner == nullptr) throw apiError(olvex::THErrorCode::EMNotFound, "No user has this identity");
  const auto token = owner->accessTokens.find(identity.provider);
  if (token == owner->accessTokens.end() || !sameSecret(token->second, identity.accessToken)) {
    throw apiError(olvex::THErrorCode::EMFieldMismatch, "Access token does not match the identity");
  }
  return owner->record;
}

// ---------------------------------------------------------------- finding users

olvex::THPublicUser EmulatorState::getPublicUser(const std::string& sessionId, const std::string& userId) {
  auto [lock, caller] = lockSessionUser(sessionId);
  const User* user = appUserLocked(caller.appId, userId);
  if (user == nullptr) throw apiError(olvex::THErrorCode::EMNotFound, "User not found: " + userId);
  return publicRecord(user->record);
}

std::map<std::string, olvex::THPublicUser> EmulatorState::getPublicUsersByIdentity(
    const std::string& sessionId, const std::string& provider, const std::vector<std::string>& providerIds) {
  auto [lock, caller] = lockSessionUser(sessionId);
  requireProvider(provider);
  std::map<std::string, olvex::THPublicUser> users;
  for (const auto& [providerId, owner] : identityOwnersLocked(caller.appId, provider, providerIds)) {
    users.insert_or_assign(providerId, publicRecord(owner->record));
  }
  return users;
}

std::vector<olvex::THUserReference> EmulatorState::findUsers(const std::string& sessionId,
                                                             const olvex::THUsersQuery& query) {
  auto [lock, caller] = lockSessionUser(sessionId);
  if (!query.__isset.limit) throw missingField("limit");
  // Must come before the cast in the loop, where a negative limit would turn into a huge count. A
  // limit of zero passes and gives an empty list.
  checkPage(0, query.limit);
  const std::string needle = lowerAscii(query.__isset.name ? query.name : std::string());
  std::vector<olvex::THUserReference> found;
  for (const auto& [id, user] : users_) {
    if (found.size() >= static_cast<std::size_t>(query.limit)) break;
    if (user.appId != caller.appId || !user.record.__isset.displayName) continue;
    // An empty needle is found at position 0 of any text, so it matches every user who has a
    // display name.
    if (lowerAscii(user.record.displayName).find(needle) != std::string::npos) {
      found.push_back(referenceTo(user.record));
    }
  }
  return found;
}

// ---------------------------------------------------------------- friends

void EmulatorState::befriendLocked(User& user, User& other) {
  // Only other needs marking, as callers reach user through a session or control helper that has
  // done so. Both sides are then never forgotten, so friend ids can be resolved with users_.at.
  other.used = true;
  other.friends.insert(user.record.id);
  user.friends.insert(other.record.id);
}

// Erases both directions, and does nothing when the two are not friends or are the same user.
void EmulatorState::unfriendLocked(User& user, User& other) {
  other.friends.erase(user.record.id);
  user.friends.erase(other.record.id);
}

int32_t EmulatorState::friendsCountLocked(const User& user) { return static_cast<int32_t>(user.friends.size()); }

void EmulatorState::replaceFriendsLocked(User& user, const std::set<User*>& friends) {
  // Iterates over a copy because unfriendLocked erases from user.friends. With friends 2 and 3 and
  // a wanted set of 3 and 4, user 2 is dropped, 3 stays and 4 is added; an empty set drops all.
  const std::set<std::string> current = user.friends;
  for (const std::string& id : current) {
    User& other = users_.at(id);
    if (!friends.count(&other)) unfriendLocked(user, other);
  }
  for (User* other : friends) befriendLocked(user, *other);
}

int32_t EmulatorState::addFriend(const std::string& sessionId, const std::string& userId) {
  auto [lock, user] = lockSessionUser(sessionId);
  User* other = appUserLocked(user.appId, userId);
  if (other == nullptr) throw apiError(olvex::THErrorCode::EMNotFound, "User not found: " + userId);
  if (other == &user) throw apiError(olvex::THErrorCode::EMInvalidProperties, "A user can not be their own friend");
  befriendLocked(user, *other);
  return friendsCountLocked(user);
}

int32_t EmulatorState::addFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                            const std::vector<std::string>& providerIds) {
  auto [lock, user] = lockSessionUser(sessionId);
  requireProvider(provider);
  for (const auto& [providerId, owner] : identityOwnersLocked(user.appId, provider, providerIds)) {
    if (owner != &user) befriendLocked(user, *owner);
  }
  return friendsCountLocked(user);
}

int32_t EmulatorState::removeFriend(const std::string& sessionId, const std::string& userId) {
  auto [lock, user] = lockSessionUser(sessionId);
  // An unknown id is not an error here, unlike in addFriend; the count comes back unchanged.
  if (User* other = appUserLocked(user.appId, userId)) unfriendLocked(user, *other);
  return friendsCountLocked(user);
}

int32_t EmulatorState::removeFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                               const std::vector<std::string>& providerIds) {
  auto [lock, user] = lockSessionUser(sessionId);
  requireProvider(provider);
  for (const auto& [providerId, owner] : identityOwnersLocked(user.appId, provider, providerIds)) {
    unfriendLocked(user, *owner);
  }
  return friendsCountLocked(user);
}

int32_t EmulatorState::setFriends(const std::string& sessionId, const std::vector<std::string>& userIds) {
  auto [lock, user] = lockSessionUser(sessionId);
  std::set<User*> friends;
  for (const std::string& id : userIds) {
    User* other = appUserLocked(user.appId, id);
    // Unknown ids and the user's own are skipped and repeats collapse in the set, so a list with
    // no usable id leaves the user without friends.
    if (other != nullptr && other != &user) friends.insert(other);
  }
  replaceFriendsLocked(user, friends);
  return friendsCountLocked(user);
}

int32_t EmulatorState::setFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                            const std::vector<std::string>& providerIds) {
  auto [lock, user] = lockSessionUser(sessionId);
  requireProvider(provider);
  std::set<User*> friends;
  for (const auto& [providerId, owner] : identityOwnersLocked(user.appId, provider, providerIds)) {
    if (owner != &user) friends.insert(owner);
  }
  replaceFriendsLocked(user, friends);
  return friendsCountLocked(user);
}

bool EmulatorState::isFriend(const std::string& sessionId, const std::string& userId) {
  // The temporary holding the lock lives until the end of the full expression, so the set is read
  // while still guarded.
  return lockSessionUser(sessionId).user.friends.count(userId) > 0;
}

int32_t EmulatorState::getFriendsCount(const std::string& sessionId) {
  return friendsCountLocked(lockSessionUser(sessionId).user);
}

std::vector<olvex::THPublicUser> EmulatorState::getFriends(const std::string& sessionId, int32_t offset,
                                                           int32_t limit) {
  auto [lock, user] = lockSessionUser(sessionId);
  checkPage(offset, limit);
  std::vector<olvex::THPublicUser> friends;
  for (const std::string& id : user.friends) friends.push_back(publicRecord(users_.at(id).record));
  return pageOf(std::move(friends), offset, limit);
}

std::vector<olvex::THSuggestedFriend> EmulatorState::getSuggestedFriends(const std::string& sessionId, int32_t offset,
                                                                         int32_t limit) {
  auto [lock, user] = lockSessionUser(sessionId);
  checkPage(offset, limit);
  std::map<std::string, int32_t> mutualFriends;  // by candidate id
  for (const std::string& friendId : user.friends) {
    for (const std::string& candidate : users_.at(friendId).friends) {
      // Counts one for each friend who leads to the candidate. If B and C are the user's friends,
      // B knows D, and C knows D and E, then D gets 2 and E gets 1. The user turns up in every
      // friend's set, since friendship is symmetric, and must be left out.
      if (candidate != user.record.id && !user.friends.count(candidate)) ++mutualFriends[candidate];
    }
  }
  std::vector<std::pair<std::string, int32_t>> ranked(mutualFriends.begin(), mutualFriends.end());
  // The map delivers candidates in id order and a stable sort keeps that order among equal counts,
  // so pages do not shift between calls on unchanged data.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<olvex::THSuggestedFriend> suggested;
  for (const auto& [id, mutual] : pageOf(std::move(ranked), offset, limit)) {
    olvex::THSuggestedFriend entry;
    entry.__set_user(publicRecord(users_.at(id).record));
    entry.__set_mutualFriends(mutual);
    suggested.push_back(std::move(entry));
  }
  return suggested;
}

std::vector<olvex::THUserReference> EmulatorState::getMentionFriends(const std::string& sessionId) {
  auto [lock, user] = lockSessionUser(sessionId);
  std::vector<olvex::THUserReference> friends;
  for (const std::string& id : user.friends) friends.push_back(referenceTo(users_.at(id).record));
  return friends;
}

// ---------------------------------------------------------------- control helpers

std::optional<olvex::THPrivateUser> EmulatorState::findUser(const std::string& userId) const {
  std::lock_guard lock(mutex_);
  const auto found = users_.find(userId);
  if (found == users_.end()) return std::nullopt;
  return found->second.record;
}

std::set<std::string> EmulatorState::friendsOf(const std::string& userId) const {
  std::lock_guard lock(mutex_);
  const auto found = users_.find(userId);
  if (found == users_.end()) throw std::invalid_argument("unknown user id: " + userId);
  return found->second.friends;
}

void EmulatorState::makeFriends(const std::string& userId, const std::string& otherUserId) {
  std::lock_guard lock(mutex_);
  User& user = controlUserLocked(userId);
  // Finding the second user inserts nothing, so the first reference stays valid. Both are marked
  // used even if a check below then throws.
  User& other = controlUserLocked(otherUserId);
  if (&user == &other) throw std::invalid_argument("a user can not be their own friend: " + userId);
  if (user.appId != other.appId) throw std::invalid_argument("users of different apps: " + userId + ", " + otherUserId);
  befriendLocked(user, other);
}

void EmulatorState::updateUserById(const std::string& userId, const olvex::THPrivateUser& request) {
  std::lock_guard lock(mutex_);
  updateUserLocked(controlUserLocked(userId), request);
}

void EmulatorState::addIdentityById(const std::string& userId, const olvex::THIdentity& identity) {
  std::lock_guard lock(mutex_);
  addIdentityLocked(controlUserLocked(userId), identity);
}

// ---------------------------------------------------------------- sessions

std::optional<SessionInfo> EmulatorState::findSession(const std::string& sessionId) const {
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) return std::nullopt;
  return found->second;
}

std::vector<SessionInfo> EmulatorState::sessionsOf(const std::string& userId) const {
  std::lock_guard lock(mutex_);
  std::vector<SessionInfo> found;
  if (const auto user = users_.find(userId); user != users_.end()) {
    // Every id in the user's set has its session, because opening and closing update both
    // together. An unknown user gives an empty list.
    for (const std::string& id : user->second.sessions) found.push_back(sessions_.at(id));
  }
  return found;
}

bool EmulatorState::hasSignedIn(const std::string& appId, const std::string& userId) const {
  std::lock_guard lock(mutex_);
  const auto user = users_.find(userId);
  // The counter is never lowered, so closed sessions still count. A user from createUser gives
  // false until their first sign-in.
  return user != users_.end() && user->second.appId == appId && user->second.sessionsOpened > 0;
}

void EmulatorState::expireSession(const std::string& sessionId) {
  const auto at = now();
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(sessionId);
  // The session is kept with its new time and is closed by a later use or sign-in. An unknown id
  // is ignored.
  if (found != sessions_.end()) setExpiryLocked(found->second, at);
}

void EmulatorState::expireAllSessions() {
  const auto at = now();
  std::lock_guard lock(mutex_);
  // Changes only the session values and expiries_, never the structure of sessions_, so the loop
  // stays valid.
  for (auto& [id, session] : sessions_) setExpiryLocked(session, at);
}

std::size_t EmulatorState::openSessions() const {
  const auto at = now();
  std::lock_guard lock(mutex_);
  std::size_t open = 0;
  // Expired sessions that have not been closed yet are left out. The strict comparison matches
  // requireSessionLocked, where a session expiring exactly now is no longer open.
  for (const auto& [id, session] : sessions_) open += session.expiresAt > at ? 1 : 0;
  return open;
}

}  // namespace tellovant::emulator

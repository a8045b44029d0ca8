// The emulator's in-memory world: the applications it serves, their users with their identities
// and friends, and the open sessions. It answers the server's side of authentication, of the user
// functions and of the friends graph, each scoped to the app of the calling session, whose id it
// checks first. Errors the API defines are raised as olvex::THErrors. Thread-safe: one mutex
// guards everything, and nothing calls out while holding it; no call under it walks all users or
// all sessions.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

  // How many users made by anonymous sign-ins and never used since are kept (see authenticate).
  static constexpr std::size_t kDefaultMaxUnusedAnonymousUsers = 50000;
  // How many expired sessions a sign-in closes at most; the others wait for later sign-ins, or are
  // closed when used.
  static constexpr std::size_t kExpiredSessionsClosedPerSignIn = 16;

  // `clock` gives the server time and drives session expiry (the system clock when empty);
  // a session expires `sessionLifetime` after it was opened. Requires maxUnusedAnonymousUsers >= 1
  // (std::invalid_argument otherwise).
  EmulatorState(Clock clock, std::chrono::seconds sessionLifetime,
                std::size_t maxUnusedAnonymousUsers = kDefaultMaxUnusedAnonymousUsers);
  EmulatorState(const EmulatorState&) = delete;
  EmulatorState& operator=(const EmulatorState&) = delete;

  // Adds an application, replacing one with the same id. Requires a non-empty app id.
  void addApp(AppConfig app);
  // The base URL that default upload endpoints are made from.
  void setBaseUrl(std::string baseUrl);
  // The settings of the app `appId`, when the emulator serves it.
  std::optional<AppConfig> findApp(const std::string& appId) const;

  // Creates a user of the app with a numeric id and a server-made password.
  // Throws std::invalid_argument for an unknown app.
  UserCredentials createUser(const std::string& appId);

  // Opens a session: for a new anonymous user when the request has no credentials, otherwise
  // for the user they name. Throws THErrors: MissingFields without an app id, BCErrInvalidApp
  // for an unknown app, InvalidUserOrPassword for credentials that do not match a user of the app.
  //
  // An anonymous user counts as unused until any call is made with one of their sessions, their
  // credentials sign in, another user befriends them or a control helper names them. Beyond
  // maxUnusedAnonymousUsers unused ones, the oldest is forgotten with their session: only a device
  // that signed in and then made no call at all while that many others did the same can lose its
  // stored credentials.
  olvex::THSdkAuthResponse authenticate(const olvex::THSdkAuthRequest& request);
  // The open session `sessionId`. Throws THErrors holding InvalidSession when it is unknown or
  // has expired (an expired session is closed).
  SessionInfo requireSession(const std::string& sessionId);
  // Replaces the session's properties. Throws as requireSession.
  void updateSessionProperties(const std::string& sessionId, olvex::THSuperProperties properties);

  // The functions of the session's user. Every one first checks the session as requireSession
  // does. Users are those of the session's app; user lists come in ascending id order.
  //
  // updateUser applies the fields the request sets: display name, avatar URL, and the four
  // property maps, merged key by key into the stored ones (id, password and identities are not
  // changed this way). Returns the stored user with its password, as do the identity functions.
  olvex::THPrivateUser updateUser(const std::string& sessionId, const olvex::THPrivateUser& request);
  // Stores the identity on the user, replacing the one of the same provider. An identity without
  // a provider user id gets one derived from its access token (kTokenDerivedIdPrefix and a hash of
  // the token). Throws MissingFields without a provider or an access token, IdentityAlreadyExists
  // when another user of the app owns the identity.
  olvex::THPrivateUser addIdentity(const std::string& sessionId, const olvex::THIdentity& identity);
  // Drops the user's identity of `identity.provider`, if any. Throws MissingFields without one.
  olvex::THPrivateUser removeIdentity(const std::string& sessionId, const olvex::THIdentity& identity);
  // The user of the app who owns the identity, with the password that signs in as them: the
  // access token must be the one stored with the identity. Throws MissingFields without a provider
  // or an access token, EMNotFound when no user owns it, EMFieldMismatch for another token.
  olvex::THPrivateUser getPrivateUserByIdentity(const std::string& sessionId, const olvex::THIdentity& identity);
  // A user of the app. Throws EMNotFound for an unknown id.
  olvex::THPublicUser getPublicUser(const std::string& sessionId, const std::string& userId);
  // The users of the app owning one of the provider user ids, keyed by the ids that were found.
  // Throws MissingFields for an empty provider (as every by-identity function does).
  std::map<std::string, olvex::THPublicUser> getPublicUsersByIdentity(const std::string& sessionId,
                                                                      const std::string& provider,
                                                                      const std::vector<std::string>& providerIds);
  // Up to `query.limit` users of the app whose display name contains `query.name`, ignoring ASCII
  // case (every named user when the name is absent or empty). Throws MissingFields without a
  // limit, EMInvalidProperties for a negative one.
  std::vector<olvex::THUserReference> findUsers(const std::string& sessionId, const olvex::THUsersQuery& query);

  // Friendship is symmetric. The add, remove and set functions return the user's friends count
  // after the change. The bulk forms skip ids of no user of the app and the user's own id.
  //
  // Throws EMNotFound for an unknown user, EMInvalidProperties for the user's own id.
  int32_t addFriend(const std::string& sessionId, const std::string& userId);
  int32_t addFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                               const std::vector<std::string>& providerIds);
  int32_t removeFriend(const std::string& sessionId, const std::string& userId);
  int32_t removeFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                  const std::vector<std::string>& providerIds);
  // Makes the named users the user's only friends.
  int32_t setFriends(const std::string& sessionId, const std::vector<std::string>& userIds);
  int32_t setFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                               const std::vector<std::string>& providerIds);
  bool isFriend(const std::string& sessionId, const std::string& userId);
  int32_t getFriendsCount(const std::string& sessionId);
  // The friends from `offset`, at most `limit` of them. Throws EMInvalidProperties for a negative
  // offset or limit.
  std::vector<olvex::THPublicUser> getFriends(const std::string& sessionId, int32_t offset, int32_t limit);
  // Friends of friends who are not friends yet, with the number of friends they share with the
  // user, most shared first, then by id; paged and refused as getFriends.
  std::vector<olvex::THSuggestedFriend> getSuggestedFriends(const std::string& sessionId, int32_t offset,
                                                            int32_t limit);
  // All friends, as references.
  std::vector<olvex::THUserReference> getMentionFriends(const std::string& sessionId);

  // Control helpers for tests and the sample app; they check no session. All but findUser throw
  // std::invalid_argument for an unknown user id.
  //
  // The stored record of a user (identities carry no access token), when the user exists.
  std::optional<olvex::THPrivateUser> findUser(const std::string& userId) const;
  // The ids of a user's friends.
  std::set<std::string> friendsOf(const std::string& userId) const;
  // Makes two users of one app friends (std::invalid_argument for one user or two apps).
  void makeFriends(const std::string& userId, const std::string& otherUserId);
  // updateUser and addIdentity for the user `userId` (and throwing as they do).
  void updateUserById(const std::string& userId, const olvex::THPrivateUser& request);
  void addIdentityById(const std::string& userId, const olvex::THIdentity& identity);

  // The public record of the user `userId` when it is a user of `appId`.
  std::optional<olvex::THPublicUser> findAppUser(const std::string& appId, const std::string& userId) const;
  // The server's current time.
  std::chrono::system_clock::time_point currentTime() const { return now(); }

  // What an identity without a provider user id gets in front of the hash of its access token.
  static constexpr const char* kTokenDerivedIdPrefix = "token-";

  // The session `sessionId`, expired or not, when it is still kept.
  std::optional<SessionInfo> findSession(const std::string& sessionId) const;
  // The sessions of the user `userId` still kept, expired or not, in session id order.
  std::vector<SessionInfo> sessionsOf(const std::string& userId) const;
  // Whether `userId` is a user of `appId` who signed in at least once, whatever their sessions now.
  bool hasSignedIn(const std::string& appId, const std::string& userId) const;
  // Makes one session, or every session, expire now.
  void expireSession(const std::string& sessionId);
  void expireAllSessions();
  std::size_t openSessions() const;

 private:
  struct User {
    std::string appId;
    // Identities are kept here without their access tokens, which only accessTokens holds.
    olvex::THPrivateUser record;
    std::map<std::string, std::string> accessTokens;  // by provider
    std::set<std::string> friends;
    // The ids of the user's sessions still kept, expired or not.
    std::set<std::string> sessions;
    int sessionsOpened = 0;
    // Whether the user was used since an anonymous sign-in made them (see authenticate).
    bool used = false;
  };

  // The user of an open session, with the state's lock that guards it.
  struct SessionUser {
    std::unique_lock<std::mutex> lock;
    User& user;
  };

  std::chrono::system_clock::time_point now() const;
  // Takes the lock and finds the user of the open session `sessionId`; throws as requireSession.
  SessionUser lockSessionUser(const std::string& sessionId);
  // These require mutex_ held.
  User& newUserLocked(const std::string& appId);
  // Forgets the oldest unused anonymous users beyond the limit, with their sessions.
  void forgetUnusedAnonymousUsersLocked();
  // The open session `sessionId`, marking its user used; throws as requireSession.
  SessionInfo& requireSessionLocked(const std::string& sessionId, std::chrono::system_clock::time_point at);
  // Sessions enter and leave sessions_ through these, which keep expiries_ in step.
  void openSessionLocked(const SessionInfo& session);
  void closeSessionLocked(std::map<std::string, SessionInfo>::iterator session);
  void setExpiryLocked(SessionInfo& session, std::chrono::system_clock::time_point expiresAt);
  // Closes up to kExpiredSessionsClosedPerSignIn sessions expired at `at`, soonest expired first.
  void closeExpiredSessionsLocked(std::chrono::system_clock::time_point at);
  std::string uploadEndpointLocked(const AppConfig& app) const;
  User& controlUserLocked(const std::string& userId);
  // The user of `appId` with id `userId`, or null.
  User* appUserLocked(const std::string& appId, const std::string& userId);
  // The user of `appId` who owns the identity, or null.
  User* identityOwnerLocked(const std::string& appId, const std::string& provider, const std::string& providerId);
  // The users of the app owning the given provider user ids, with the id each was found by.
  std::vector<std::pair<std::string, User*>> identityOwnersLocked(const std::string& appId, const std::string& provider,
                                                                  const std::vector<std::string>& providerIds);
  void updateUserLocked(User& user, const olvex::THPrivateUser& request);
  void addIdentityLocked(User& user, const olvex::THIdentity& identity);
  // Drops the user's identity of `provider`, if any, from the record and from identityOwners_.
  void dropIdentityLocked(User& user, const std::string& provider);
  void befriendLocked(User& user, User& other);
  void unfriendLocked(User& user, User& other);
  // Makes the user's friends exactly `friends`.
  void replaceFriendsLocked(User& user, const std::set<User*>& friends);
  static int32_t friendsCountLocked(const User& user);

  const Clock clock_;
  const std::chrono::seconds sessionLifetime_;
  mutable std::mutex mutex_;
  std::string baseUrl_;
  std::map<std::string, AppConfig> apps_;
  std::map<std::string, User> users_;
  std::map<std::string, SessionInfo> sessions_;
  // The open sessions by the time they expire.
  std::set<std::pair<std::chrono::system_clock::time_point, std::string>> expiries_;
  // Users made by anonymous sign-ins, oldest first, with their first session; those still unused
  // are at most maxUnusedAnonymousUsers_.
  std::deque<std::pair<std::string, std::string>> anonymousUsers_;
  const std::size_t maxUnusedAnonymousUsers_;
  // The owner of each identity: user id by (app id, provider, provider user id).
  std::map<std::tuple<std::string, std::string, std::string>, std::string> identityOwners_;
  int64_t nextUserId_ = 1000001;
};

}  // namespace tellovant::emulator

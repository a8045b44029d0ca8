// The emulator's user and friends functions through the generated client over HTTP: user details,
// identities and the hand-over of an identity's owner, fetching and finding users, and the
// symmetric friends graph with its paged lists and suggestions, all scoped to the caller's app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using ::testing::ElementsAre;
using testing::errorOf;
using testing::idsOf;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using testing::OlvexTestClient;
using ::testing::Pair;
using Code = olvex::THErrorCode;
using Properties = std::map<std::string, std::string>;

// A second app whose users act as outsiders: callers signed up in the default app must not be able
// to fetch, find or befriend them.
constexpr const char* kOtherApp = "other-app";

using Account = testing::TestAccount;

// Leaves a field unset when its argument is empty (std::nullopt or {}), which differs from setting
// it to an empty string. The generated setters raise the matching __isset flag along with the
// value, so the tests can send both a missing provider and a provider of "".
olvex::THIdentity identity(const std::optional<std::string>& provider, const std::optional<std::string>& providerId,
                           const std::optional<std::string>& accessToken) {
  olvex::THIdentity result;
  if (provider) result.__set_provider(*provider);
  if (providerId) result.__set_providerId(*providerId);
  if (accessToken) result.__set_accessToken(*accessToken);
  return result;
}

// GoogleTest builds a new fixture object for every test, so each test has its own server, apps,
// users and friendships, and none sees what another left behind.
class UsersAndFriendsTest : public ::testing::Test {
 protected:
  UsersAndFriendsTest() {
    // The server starts first because the client at the end of this constructor is built from its
    // port. That is also why client_ is an optional: it stays empty until the port can be asked
    // for.
    server_.start();
    AppConfig other;
    other.appId = kOtherApp;
    // Registers the second app before a test signs up a user in it; the default app needs no such
    // step here.
    server_.state().addApp(other);
    client_.emplace(server_.port());
  }

  // A new anonymous user of `appId` with an open session, named `displayName` when given.
  Account signUp(const std::optional<std::string>& displayName = std::nullopt,
                 const std::string& appId = EmulatorServer::kDefaultAppId) {
    return testing::signUp(client(), server_.state(), displayName, appId);
  }

  // Dereferences the optional that the constructor filled. The arrow operator on the returned
  // object reaches the generated client, so client()->f(...) is a call over HTTP.
  OlvexTestClient& client() { return *client_; }
  // The very state the server answers from, reached without HTTP. Tests use it to prepare users
  // and friendships, and to check what a call really stored and not only what it answered.
  EmulatorState& state() { return server_.state(); }

  // Members are destroyed in reverse order of declaration, so the client goes before the server it
  // talks to. Keep client_ after server_.
  EmulatorServer server_;
  std::optional<OlvexTestClient> client_;
};

TEST_F(UsersAndFriendsTest, EveryFunctionChecksTheSessionFirst) {
  const Account other = signUp();
  // The user and identity named in the calls below exist, so an error can't come from a failed
  // lookup of them.
  state().addIdentityById(other.userId, identity("gamecenter", "g-1", "t-1"));
  const std::vector<std::string> ids{other.userId};
  // The function name does double duty: it labels a failure and is the key under which the
  // server's request log is searched after the call.
  struct Case {
    const char* function;
    std::function<void(const std::string&)> call;
  };
  // Struct, list and map results come back through the first parameter, so those entries declare a
  // throwaway result. The lambdas capture by reference, which is fine because they run before this
  // test returns.
  const Case cases[] = {
      {"updateUser",
       [&](auto& s) {
         olvex::THPrivateUser r;
         client()->updateUser(r, s, {});
       }},
      {"addIdentity",
       [&](auto& s) {
         olvex::THPrivateUser r;
         client()->addIdentity(r, s, identity("x", "1", "t"));
       }},
      {"removeIdentity",
       [&](auto& s) {
         olvex::THPrivateUser r;
         client()->removeIdentity(r, s, identity("x", {}, {}));
       }},
      {"getPrivateUserByIdentity",
       [&](auto& s) {
         olvex::THPrivateUser r;
         client()->getPrivateUserByIdentity(r, s, identity("gamecenter", "g-1", "t-1"));
       }},
      {"getPublicUser",
       [&](auto& s) {
         olvex::THPublicUser r;
         client()->getPublicUser(r, s, other.userId);
       }},
      {"getPublicUsersByIdentity",
       [&](auto& s) {
         std::map<std::string, olvex::THPublicUser> r;
         client()->getPublicUsersByIdentity(r, s, "gamecenter", {"g-1"});
       }},
      {"findUsers",
       [&](auto& s) {
         std::vector<olvex::THUserReference> r;
         olvex::THUsersQuery q;
         // A query without a limit is refused with MissingFields, so one is set to leave the
         // session as the only thing wrong.
         q.__set_limit(5);
         client()->findUsers(r, s, q);
       }},
      {"addFriend", [&](auto& s) { client()->addFriend(s, other.userId); }},
      {"addFriendsByIdentity", [&](auto& s) { client()->addFriendsByIdentity(s, "gamecenter", {"g-1"}); }},
      {"removeFriend", [&](auto& s) { client()->removeFriend(s, other.userId); }},
      {"setFriends", [&](auto& s) { client()->setFriends(s, ids); }},
      {"removeFriendsByIdentity", [&](auto& s) { client()->removeFriendsByIdentity(s, "gamecenter", {"g-1"}); }},
      {"setFriendsByIdentity", [&](auto& s) { client()->setFriendsByIdentity(s, "gamecenter", {"g-1"}); }},
      {"isFriend", [&](auto& s) { client()->isFriend(s, other.userId); }},
      {"getFriendsCount", [&](auto& s) { client()->getFriendsCount(s); }},
      {"getFriends",
       [&](auto& s) {
         std::vector<olvex::THPublicUser> r;
         client()->getFriends(r, s, 0, 5);
       }},
      {"getSuggestedFriends",
       [&](auto& s) {
         std::vector<olvex::THSuggestedFriend> r;
         client()->getSuggestedFriends(r, s, 0, 5);
       }},
      {"getMentionFriends",
       [&](auto& s) {
         std::vector<olvex::THUserReference> r;
         client()->getMentionFriends(r, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // No session with the id "stale" was ever opened. errorOf runs the call and hands back the
    // error it raised, so code and message can be checked separately.
    const olvex::THError error = errorOf([&] { c.call(std::string("stale")); });
    EXPECT_EQ(error.errorCode, Code::InvalidSession);
    EXPECT_EQ(error.errorMsg, "Invalid session");
    // Exactly one logged request under this name shows that the call reached the server and that
    // the table's name belongs to its lambda.
    EXPECT_EQ(server_.requests().of(c.function).size(), 1u);
  }
  EXPECT_THAT(state().friendsOf(other.userId), IsEmpty()) << "a refused call changes nothing";
}

// Two updates in a row show the rules: a field that is not sent stays as it was, and a property
// map that is sent is merged into the stored one, not put in its place.
TEST_F(UsersAndFriendsTest, UpdateUserSetsTheGivenFieldsAndMergesPropertiesKeyByKey) {
  const Account me = signUp();
  olvex::THPrivateUser first;
  // The id and password are sent on purpose, to show below that the server ignores both and keeps
  // its own values.
  first.__set_id("999");
  first.__set_password("chosen-by-client");
  first.__set_displayName("Ann");
  first.__set_avatarUrl("https://img.example/ann.png");
  first.__set_publicProperties({{"level", "3"}, {"team", "red"}});
  first.__set_privateProperties({{"email", "ann@example.com"}});
  first.__set_internalPublicProperties({{"badge", "gold"}});
  first.__set_internalPrivateProperties({{"friendlist-hash", "abc"}});
  olvex::THPrivateUser updated;
  client()->updateUser(updated, me.sessionId, first);
  EXPECT_EQ(updated.id, me.userId) << "the id is the server's";
  EXPECT_EQ(updated.password, me.password) << "the password is the server's, and comes back";
  EXPECT_EQ(updated.displayName, "Ann");
  EXPECT_EQ(updated.avatarUrl, "https://img.example/ann.png");

  olvex::THPrivateUser second;  // no name or avatar: those stay
  // Merged into level=3, team=red, this overwrites level with 4, adds mood and keeps team, giving
  // three keys.
  second.__set_publicProperties({{"level", "4"}, {"mood", "ok"}});
  // A map that is sent but empty merges nothing, so the stored email survives; it does not clear
  // the map.
  second.__set_privateProperties({});
  // An empty string is an ordinary value here: the key stays in the map with "" and is not
  // deleted.
  second.__set_internalPrivateProperties({{"friendlist-hash", ""}});
  client()->updateUser(updated, me.sessionId, second);
  EXPECT_EQ(updated.displayName, "Ann");
  EXPECT_EQ(updated.avatarUrl, "https://img.example/ann.png");
  EXPECT_EQ(updated.publicProperties, (Properties{{"level", "4"}, {"mood", "ok"}, {"team", "red"}}));
  EXPECT_EQ(updated.privateProperties, (Properties{{"email", "ann@example.com"}}));
  EXPECT_EQ(updated.internalPublicProperties, (Properties{{"badge", "gold"}}));
  EXPECT_EQ(updated.internalPrivateProperties, (Properties{{"friendlist-hash", ""}}));
  // Compares the whole record, password included, so the answer can't differ from what was stored
  // in a field not checked above.
  EXPECT_EQ(state().findUser(me.userId), updated);

  // Others see the public side only, internal public properties included.
  const Account viewer = signUp();
  olvex::THPublicUser seen;
  client()->getPublicUser(seen, viewer.sessionId, me.userId);
  EXPECT_EQ(seen.id, me.userId);
  EXPECT_EQ(seen.displayName, "Ann");
  EXPECT_EQ(seen.avatarUrl, "https://img.example/ann.png");
  EXPECT_EQ(seen.publicProperties, updated.publicProperties);
  EXPECT_EQ(seen.internalPublicProperties, (Properties{{"badge", "gold"}}));
  // This user has no identities, yet the field is marked as set: the list is sent even when it is
  // empty.
  EXPECT_TRUE(seen.__isset.identities);
}

// Follows the same provider user ids through several owners: taken by one user, refused to a
// second, allowed in another app, then free again after being replaced or removed. The steps build
// on each other, so their order matters.
TEST_F(UsersAndFriendsTest, AnIdentityBelongsToOneUserOfTheAppAndIsStoredWithoutItsToken) {
  const Account me = signUp();
  olvex::THPrivateUser user;
  client()->addIdentity(user, me.sessionId, identity("gamecenter", "gc-1", "token-1"));
  EXPECT_EQ(user.password, me.password);
  ASSERT_EQ(user.identities.size(), 1u);
  EXPECT_EQ(user.identities[0].provider, "gamecenter");
  EXPECT_EQ(user.identities[0].providerId, "gc-1");
  EXPECT_FALSE(user.identities[0].__isset.accessToken) << "access tokens never leave the server";

  // A token-only identity gets a provider user id derived from its token, the same every time.
  client()->addIdentity(user, me.sessionId, identity("facebook", std::nullopt, "fb-token"));
  ASSERT_EQ(user.identities.size(), 2u);
  const std::string derived = user.identities[1].providerId;
  // MatchesRegex must match the whole string: the prefix "token-" followed by exactly 16 lowercase
  // hex digits and nothing more.
  EXPECT_THAT(derived, MatchesRegex("token-[0-9a-f]{16}"));
  // Adding an identity again to the user who already has it is no error, and the same token yields
  // the same derived id.
  client()->addIdentity(user, me.sessionId, identity("facebook", std::nullopt, "fb-token"));
  EXPECT_EQ(user.identities.at(1).providerId, derived);

  const Account other = signUp();
  const Account elsewhere = signUp(std::nullopt, kOtherApp);
  struct Case {
    const char* name;
    olvex::THIdentity identity;
  };
  // Ownership goes by provider and provider user id, not by token: the first and last cases use
  // tokens the owner never sent and still collide. The last one also shows that derived ids share
  // one space with ids given explicitly.
  const Case taken[] = {
      {"same provider user id", identity("gamecenter", "gc-1", "another-token")},
      {"same token-only identity", identity("facebook", std::nullopt, "fb-token")},
      {"same derived id given explicitly", identity("facebook", derived, "x")},
  };
  for (const Case& c : taken) {
    SCOPED_TRACE(c.name);
    const olvex::THError error = errorOf([&] { client()->addIdentity(user, other.sessionId, c.identity); });
    EXPECT_EQ(error.errorCode, Code::IdentityAlreadyExists);
    EXPECT_EQ(error.errorMsg, "Identity already belongs to another user");
  }
  // The three refused calls left nothing behind on the second user.
  EXPECT_THAT(state().findUser(other.userId)->identities, IsEmpty());
  // The same provider user id is accepted here because an identity is unique within one app, not
  // across apps.
  client()->addIdentity(user, elsewhere.sessionId, identity("gamecenter", "gc-1", "t"));  // another app

  // One identity per provider: a new one replaces the old, which becomes free.
  client()->addIdentity(user, me.sessionId, identity("gamecenter", "gc-2", "token-2"));
  // Still two identities, but in a new order: the old gamecenter entry was dropped and the new one
  // added at the end, so facebook moved to index 0 and gamecenter is now at index 1.
  ASSERT_EQ(user.identities.size(), 2u);
  EXPECT_EQ(user.identities[1].provider, "gamecenter");
  EXPECT_EQ(user.identities[1].providerId, "gc-2");
  // Succeeds only because gc-1 was released by the replacement above; the same user was refused it
  // a moment ago.
  client()->addIdentity(user, other.sessionId, identity("gamecenter", "gc-1", "token-3"));

  // Removal needs just the provider, since a user has at most one identity for each; no provider
  // user id or token is asked for.
  client()->removeIdentity(user, me.sessionId, identity("facebook", std::nullopt, std::nullopt));
  ASSERT_EQ(user.identities.size(), 1u);
  EXPECT_EQ(user.identities[0].provider, "gamecenter");
  client()->removeIdentity(user, me.sessionId, identity("twitter", std::nullopt, std::nullopt));
  EXPECT_EQ(user.identities.size(), 1u) << "removing a provider the user lacks changes nothing";
  // The facebook identity removed above is free too, so the second user can now take the id
  // derived from this token.
  client()->addIdentity(user, other.sessionId, identity("facebook", std::nullopt, "fb-token"));

  // An unset field and an empty one count as missing alike, for the provider as well as the token.
  const std::pair<olvex::THIdentity, const char*> incomplete[] = {
      {identity(std::nullopt, "1", "t"), "Missing required field: provider"},
      {identity("", "1", "t"), "Missing required field: provider"},
      {identity("gamecenter", "1", std::nullopt), "Missing required field: accessToken"},
      {identity("gamecenter", "1", ""), "Missing required field: accessToken"},
  };
  for (const auto& [bad, message] : incomplete) {
    const olvex::THError error = errorOf([&] { client()->addIdentity(user, me.sessionId, bad); });
    EXPECT_EQ(error.errorCode, Code::MissingFields);
    EXPECT_EQ(error.errorMsg, message);
  }
  const olvex::THError error = errorOf([&] { client()->removeIdentity(user, me.sessionId, identity({}, {}, {})); });
  EXPECT_EQ(error.errorMsg, "Missing required field: provider");
}

// Looking up a user by identity returns the private record with its password, so the caller has to
// prove ownership with the access token. The caller here is a third user whose own session is
// valid but who does not hold these identities.
TEST_F(UsersAndFriendsTest, TheOwnerOfAnIdentityIsHandedOverOnlyForItsToken) {
  const Account owner = signUp("Owner");
  state().addIdentityById(owner.userId, identity("gamecenter", "gc-1", "token-1"));
  state().addIdentityById(owner.userId, identity("facebook", std::nullopt, "fb-token"));
  const Account stranger = signUp(std::nullopt, kOtherApp);
  state().addIdentityById(stranger.userId, identity("gamecenter", "gc-9", "token-9"));
  const Account me = signUp();

  // Both ways of naming an identity work: by provider user id plus token, and by token alone,
  // where the id is derived again from the token.
  for (const olvex::THIdentity& proof :
       {identity("gamecenter", "gc-1", "token-1"), identity("facebook", std::nullopt, "fb-token")}) {
    olvex::THPrivateUser found;
    client()->getPrivateUserByIdentity(found, me.sessionId, proof);
    EXPECT_EQ(found.id, owner.userId);
    // This is the owner's password, although the session used for the call belongs to someone
    // else.
    EXPECT_EQ(found.password, owner.password);
    EXPECT_EQ(found.displayName, "Owner");
  }

  // The password handed over signs in as the owner: the switch to another user.
  olvex::THSdkAuthRequest request;
  request.__set_appId(EmulatorServer::kDefaultAppId);
  request.__set_userId(owner.userId);
  request.__set_password(owner.password);
  olvex::THSdkAuthResponse response;
  client()->authenticateSdk(response, request);
  EXPECT_EQ(response.user.id, owner.userId);

  struct Case {
    const char* name;
    olvex::THIdentity identity;
    Code::type code;
    const char* message;
  };
  // The provider user id is looked up first and the token compared afterwards. So gc-1 with a
  // wrong token is a mismatch, while gc-2 is not found even with a token that is valid for gc-1. A
  // wrong token sent alone derives a different id, so it ends as not found and not as a mismatch.
  // An identity of another app is not found even with its right token.
  const Case refused[] = {
      {"wrong token", identity("gamecenter", "gc-1", "token-2"), Code::EMFieldMismatch,
       "Access token does not match the identity"},
      {"another token-only token", identity("facebook", std::nullopt, "fb-other"), Code::EMNotFound,
       "No user has this identity"},
      {"unknown provider user", identity("gamecenter", "gc-2", "token-1"), Code::EMNotFound,
       "No user has this identity"},
      {"identity in another app", identity("gamecenter", "gc-9", "token-9"), Code::EMNotFound,
       "No user has this identity"},
      {"no provider", identity(std::nullopt, "gc-1", "token-1"), Code::MissingFields,
       "Missing required field: provider"},
      {"no token", identity("gamecenter", "gc-1", std::nullopt), Code::MissingFields,
       "Missing required field: accessToken"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    olvex::THPrivateUser found;
    const olvex::THError error = errorOf([&] { client()->getPrivateUserByIdentity(found, me.sessionId, c.identity); });
    EXPECT_EQ(error.errorCode, c.code);
    EXPECT_EQ(error.errorMsg, c.message);
  }
}

// Fetching one user by id fails when there is no such user, whereas fetching several by identity
// just leaves out the ones it can't find.
TEST_F(UsersAndFriendsTest, UsersAreFetchedByIdOrByIdentityWithinTheCallersApp) {
  const Account me = signUp();
  const Account bea = signUp("Bea");
  const Account cid = signUp("Cid");
  const Account stranger = signUp("Stranger", kOtherApp);
  state().addIdentityById(bea.userId, identity("gamecenter", "gc-b", "t"));
  state().addIdentityById(cid.userId, identity("gamecenter", "gc-c", "t"));
  state().addIdentityById(stranger.userId, identity("gamecenter", "gc-s", "t"));

  olvex::THPublicUser user;
  client()->getPublicUser(user, me.sessionId, bea.userId);
  EXPECT_EQ(user.displayName, "Bea");
  ASSERT_EQ(user.identities.size(), 1u);
  EXPECT_EQ(user.identities[0].providerId, "gc-b");
  EXPECT_FALSE(user.identities[0].__isset.accessToken);
  // A user of another app gets the same answer as an id that doesn't exist. An empty id is looked
  // up like any other, so its message ends right after the colon and space.
  for (const std::string& unknown : {stranger.userId, std::string("42"), std::string("")}) {
    const olvex::THError error = errorOf([&] { client()->getPublicUser(user, me.sessionId, unknown); });
    EXPECT_EQ(error.errorCode, Code::EMNotFound);
    EXPECT_EQ(error.errorMsg, "User not found: " + unknown);
  }

  std::map<std::string, olvex::THPublicUser> byIdentity;
  // Four ids are asked for and two come back: "nobody" has no owner and gc-s belongs to a user of
  // the other app. The map is keyed by provider user id, not by user id.
  client()->getPublicUsersByIdentity(byIdentity, me.sessionId, "gamecenter", {"gc-c", "nobody", "gc-b", "gc-s"});
  ASSERT_EQ(byIdentity.size(), 2u);
  EXPECT_EQ(byIdentity.at("gc-b").id, bea.userId);
  EXPECT_EQ(byIdentity.at("gc-c").displayName, "Cid");
  // The map still holds two entries from the call before, so an empty map here also shows that a
  // result replaces the old content and is not added to it.
  client()->getPublicUsersByIdentity(byIdentity, me.sessionId, "facebook", {"gc-b"});
  EXPECT_THAT(byIdentity, IsEmpty());
  client()->getPublicUsersByIdentity(byIdentity, me.sessionId, "gamecenter", {});
  EXPECT_THAT(byIdentity, IsEmpty());
}

// The six users cover the cases: two names that match in different letter case, two that don't,
// one user without a name and one matching name in another app.
TEST_F(UsersAndFriendsTest, FindUsersMatchesDisplayNamesIgnoringCaseUpToTheLimit) {
  const Account me = signUp("Me");
  const Account alice = signUp("Alice Smith");
  signUp("Bob");
  const Account alicia = signUp("ALICIA");
  signUp();  // no display name
  signUp("Alice Elsewhere", kOtherApp);

  // Passing std::nullopt leaves that query field unset. Errors from the server pass through this
  // helper, so it can also be called inside errorOf.
  const auto find = [&](const std::optional<std::string>& name, std::optional<int32_t> limit) {
    olvex::THUsersQuery query;
    if (name) query.__set_name(*name);
    if (limit) query.__set_limit(*limit);
    std::vector<olvex::THUserReference> found;
    client()->findUsers(found, me.sessionId, query);
    return found;
  };
  // Matches "Alice Smith" and "ALICIA", which come back in the order they signed up; "Alice
  // Elsewhere" is left out because of its app.
  const std::vector<olvex::THUserReference> found = find("aLiC", 20);
  EXPECT_EQ(idsOf(found), (std::vector<std::string>{alice.userId, alicia.userId}));
  EXPECT_EQ(found[1].displayName, "ALICIA");
  // The limit cuts the list after the first match.
  EXPECT_EQ(idsOf(find("alic", 1)), std::vector<std::string>{alice.userId});
  // A limit of 0 is valid and gives an empty list, unlike a missing or negative one, each refused
  // below with its own code.
  EXPECT_THAT(find("alic", 0), IsEmpty());
  // The four are Me, Alice Smith, Bob and ALICIA. The caller is included; the user without a
  // display name is not.
  EXPECT_EQ(find(std::nullopt, 20).size(), 4u) << "every named user of the app";
  EXPECT_THAT(find("carol", 20), IsEmpty());

  olvex::THError error = errorOf([&] { find("a", std::nullopt); });
  EXPECT_EQ(error.errorCode, Code::MissingFields);
  EXPECT_EQ(error.errorMsg, "Missing required field: limit");
  error = errorOf([&] { find("a", -1); });
  EXPECT_EQ(error.errorCode, Code::EMInvalidProperties);
  EXPECT_EQ(error.errorMsg, "Limit must not be negative: -1");
}

// Each call answers with the caller's own friends count after the call, so a call that changes
// nothing still returns a meaningful number.
TEST_F(UsersAndFriendsTest, AddingAndRemovingAFriendWorksBothWaysAndAnswersTheFriendsCount) {
  const Account me = signUp();
  const Account bea = signUp();
  const Account stranger = signUp(std::nullopt, kOtherApp);

  const Account cid = signUp();

  EXPECT_EQ(client()->addFriend(me.sessionId, bea.userId), 1);
  EXPECT_EQ(client()->addFriend(me.sessionId, bea.userId), 1) << "already friends: the count is unchanged";
  EXPECT_TRUE(client()->isFriend(bea.sessionId, me.userId));
  EXPECT_EQ(client()->getFriendsCount(bea.sessionId), 1);
  // An unknown id is simply not a friend: isFriend answers false and removeFriend, further down,
  // answers the count, while addFriend refuses it with an error.
  EXPECT_FALSE(client()->isFriend(me.sessionId, "42"));
  // A friendship made from the other side: the answer is the count, not what this call changed.
  EXPECT_EQ(client()->addFriend(bea.sessionId, me.userId), 1);
  EXPECT_EQ(client()->addFriend(me.sessionId, cid.userId), 2);

  // The count is Bea's, now 0. The first user loses the friendship as well and is left with Cid
  // alone, hence the 1 below.
  EXPECT_EQ(client()->removeFriend(bea.sessionId, me.userId), 0);
  EXPECT_FALSE(client()->isFriend(me.sessionId, bea.userId));
  EXPECT_EQ(client()->getFriendsCount(me.sessionId), 1);
  EXPECT_EQ(client()->removeFriend(me.sessionId, bea.userId), 1) << "not friends: the count is unchanged";
  EXPECT_EQ(client()->removeFriend(me.sessionId, "42"), 1);

  struct Case {
    std::string userId;
    Code::type code;
    std::string message;
  };
  const Case refused[] = {
      {me.userId, Code::EMInvalidProperties, "A user can not be their own friend"},
      {"42", Code::EMNotFound, "User not found: 42"},
      {stranger.userId, Code::EMNotFound, "User not found: " + stranger.userId},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.userId);
    const olvex::THError error = errorOf([&] { client()->addFriend(me.sessionId, c.userId); });
    EXPECT_EQ(error.errorCode, c.code);
    EXPECT_EQ(error.errorMsg, c.message);
  }
  // The refused friendship was not recorded on the other side either.
  EXPECT_THAT(state().friendsOf(stranger.userId), IsEmpty());
}

// Where addFriend refuses the user's own id, an unknown id or one from another app, setFriends
// passes over them and applies the rest.
TEST_F(UsersAndFriendsTest, SetFriendsReplacesTheListSkippingUnknownIdsAndTheUserItself) {
  const Account me = signUp();
  const Account bea = signUp();
  const Account cid = signUp();
  const Account dan = signUp();
  const Account stranger = signUp(std::nullopt, kOtherApp);
  state().makeFriends(me.userId, bea.userId);
  state().makeFriends(me.userId, cid.userId);

  // Starts from Bea and Cid. Of the five ids sent, the caller, "42" and the other app's user are
  // dropped, which leaves Dan and Cid.
  EXPECT_EQ(client()->setFriends(me.sessionId, {dan.userId, cid.userId, me.userId, "42", stranger.userId}), 2)
      << "Bea removed, Dan added: Cid and Dan";
  EXPECT_EQ(state().friendsOf(me.userId), (std::set<std::string>{cid.userId, dan.userId}));
  // Replacing one user's list also updates the others' lists: Bea loses the caller here, and Dan
  // gains the caller below.
  EXPECT_THAT(state().friendsOf(bea.userId), IsEmpty());
  EXPECT_EQ(state().friendsOf(dan.userId), std::set<std::string>{me.userId});
  EXPECT_EQ(client()->setFriends(me.sessionId, {cid.userId}), 1);
  // An empty list is a valid request and removes every friend.
  EXPECT_EQ(client()->setFriends(me.sessionId, {}), 0);
  EXPECT_EQ(client()->getFriendsCount(me.sessionId), 0);
}

// The provider user ids are first resolved to users, and the friendship is then made between
// users. It does not remember which identity it came from.
TEST_F(UsersAndFriendsTest, FriendsByIdentityAreTheUsersOwningTheProviderUserIds) {
  const Account me = signUp();
  const Account bea = signUp();
  const Account cid = signUp();
  // The caller owns an identity too, so that the lists below can contain the caller's own id and
  // show that it is skipped.
  state().addIdentityById(me.userId, identity("gamecenter", "gc-me", "t"));
  state().addIdentityById(bea.userId, identity("gamecenter", "gc-b", "t"));
  state().addIdentityById(cid.userId, identity("gamecenter", "gc-c", "t"));
  state().addIdentityById(cid.userId, identity("twitter", "tw-c", "t"));

  // Bea and Cid are added; "nobody" has no owner and gc-me is the caller, so the count is 2 and no
  // error is raised.
  EXPECT_EQ(client()->addFriendsByIdentity(me.sessionId, "gamecenter", {"gc-b", "gc-c", "nobody", "gc-me"}), 2);
  EXPECT_EQ(client()->addFriendsByIdentity(me.sessionId, "gamecenter", {"gc-b"}), 2);
  EXPECT_EQ(client()->addFriendsByIdentity(me.sessionId, "facebook", {"gc-b"}), 2) << "ids belong to their provider";
  // Cid was added through gamecenter and is removed through twitter: both ids lead to the same
  // user.
  EXPECT_EQ(client()->removeFriendsByIdentity(me.sessionId, "twitter", {"tw-c"}), 1);
  EXPECT_TRUE(client()->isFriend(me.sessionId, bea.userId));
  EXPECT_FALSE(client()->isFriend(cid.sessionId, me.userId));
  EXPECT_EQ(client()->setFriendsByIdentity(me.sessionId, "gamecenter", {"gc-c", "gc-me"}), 1) << "Bea out, Cid in";
  EXPECT_EQ(state().friendsOf(me.userId), std::set<std::string>{cid.userId});
  // An empty id list removes nothing here, unlike in a set call, where it would clear the list.
  EXPECT_EQ(client()->removeFriendsByIdentity(me.sessionId, "gamecenter", {}), 1);

  // The provider is required whatever the ids are: the last entry sends an empty id list and is
  // refused too, so it doesn't clear the friends.
  const std::pair<const char*, std::function<void()>> emptyProvider[] = {
      {"getPublicUsersByIdentity",
       [&] {
         std::map<std::string, olvex::THPublicUser> r;
         client()->getPublicUsersByIdentity(r, me.sessionId, "", {"gc-b"});
       }},
      {"addFriendsByIdentity", [&] { client()->addFriendsByIdentity(me.sessionId, "", {"gc-b"}); }},
      {"removeFriendsByIdentity", [&] { client()->removeFriendsByIdentity(me.sessionId, "", {"gc-c"}); }},
      {"setFriendsByIdentity", [&] { client()->setFriendsByIdentity(me.sessionId, "", {}); }},
  };
  for (const auto& [function, call] : emptyProvider) {
    SCOPED_TRACE(function);
    const olvex::THError error = errorOf(call);
    EXPECT_EQ(error.errorCode, Code::MissingFields);
    EXPECT_EQ(error.errorMsg, "Missing required field: provider");
  }
  EXPECT_EQ(state().friendsOf(me.userId), std::set<std::string>{cid.userId});
}

TEST_F(UsersAndFriendsTest, FriendListsComeInIdOrderAndArePaged) {
  const Account me = signUp();
  std::vector<std::string> friends;
  for (const char* name : {"Ann", "Bea", "Cid", "Dan"}) {
    // Sign-up order is also id order, so this vector doubles as the expected order of the lists
    // below.
    friends.push_back(signUp(name).userId);
    state().makeFriends(friends.back(), me.userId);
  }
  state().addIdentityById(friends[0], identity("gamecenter", "gc-a", "t"));
  // The lambda is called on the spot to build the update, because the generated setters can't be
  // chained inside an argument.
  state().updateUserById(friends[0], [] {
    olvex::THPrivateUser update;
    update.__set_internalPublicProperties({{"badge", "gold"}});
    return update;
  }());

  struct Case {
    int32_t offset;
    int32_t limit;
    std::vector<std::string> expected;
  };
  // With four friends, offset 3 and limit 5 gives just the last one. An offset equal to the size
  // or far beyond it gives an empty page and not an error, and so does a limit of 0.
  const Case pages[] = {
      {0, 10, friends}, {1, 2, {friends[1], friends[2]}}, {3, 5, {friends[3]}}, {4, 1, {}}, {100, 1, {}}, {0, 0, {}},
  };
  for (const Case& c : pages) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", limit " << c.limit);
    std::vector<olvex::THPublicUser> page;
    client()->getFriends(page, me.sessionId, c.offset, c.limit);
    EXPECT_EQ(idsOf(page), c.expected);
  }
  std::vector<olvex::THPublicUser> first;
  client()->getFriends(first, me.sessionId, 0, 1);
  EXPECT_EQ(first.at(0).displayName, "Ann");
  EXPECT_EQ(first.at(0).identities.at(0).providerId, "gc-a");
  EXPECT_EQ(first.at(0).internalPublicProperties, (Properties{{"badge", "gold"}}));

  std::vector<olvex::THUserReference> references;
  // Takes no offset or limit: the whole list comes back at once, in the same order as the pages.
  client()->getMentionFriends(references, me.sessionId);
  EXPECT_EQ(idsOf(references), friends);
  EXPECT_EQ(references.at(3).displayName, "Dan");

  // One value is negative in each pair, so the message shows which check refused the page. Both
  // paged functions must answer alike.
  const std::pair<int32_t, int32_t> badPages[] = {{-1, 1}, {0, -1}};
  for (const auto& [offset, limit] : badPages) {
    const std::string message = offset < 0 ? "Offset must not be negative: -1" : "Limit must not be negative: -1";
    std::vector<olvex::THPublicUser> users;
    olvex::THError error = errorOf([&] { client()->getFriends(users, me.sessionId, offset, limit); });
    EXPECT_EQ(error.errorCode, Code::EMInvalidProperties);
    EXPECT_EQ(error.errorMsg, message);
    std::vector<olvex::THSuggestedFriend> suggested;
    error = errorOf([&] { client()->getSuggestedFriends(suggested, me.sessionId, offset, limit); });
    EXPECT_EQ(error.errorCode, Code::EMInvalidProperties);
    EXPECT_EQ(error.errorMsg, message);
  }
}

// A suggestion is a user who shares at least one friend with the caller but is neither a friend
// nor the caller. More mutual friends come first, and ties go by id.
TEST_F(UsersAndFriendsTest, SuggestedFriendsAreFriendsOfFriendsByMutualFriendsThenId) {
  // Ids grow in sign-up order.
  const Account me = signUp();
  const Account bea = signUp();
  const Account cid = signUp();
  const Account dan = signUp("Dan");
  const Account eve = signUp();
  const Account fay = signUp();
  const Account gus = signUp();
  // The caller's friends are Bea and Cid. Dan and Gus are each friends with both, so they score 2;
  // Eve knows only Bea and scores 1; Fay knows only Dan, who is no friend of the caller yet.
  for (const auto& [a, b] : std::vector<std::pair<const Account*, const Account*>>{{&me, &bea},
                                                                                   {&me, &cid},
                                                                                   {&bea, &cid},
                                                                                   {&bea, &eve},
                                                                                   {&bea, &gus},
                                                                                   {&cid, &gus},
                                                                                   {&cid, &dan},
                                                                                   {&bea, &dan},
                                                                                   {&dan, &fay}}) {
    state().makeFriends(a->userId, b->userId);
  }

  // Reduces each suggestion to its user id and mutual friend count, so that order and score are
  // compared together.
  const auto suggestions = [&](int32_t offset, int32_t limit) {
    std::vector<olvex::THSuggestedFriend> suggested;
    client()->getSuggestedFriends(suggested, me.sessionId, offset, limit);
    std::vector<std::pair<std::string, int32_t>> summary;
    for (const auto& s : suggested) summary.emplace_back(s.user.id, s.mutualFriends);
    return summary;
  };
  EXPECT_THAT(suggestions(0, 10), ElementsAre(Pair(dan.userId, 2), Pair(gus.userId, 2), Pair(eve.userId, 1)))
      << "friends (Bea, Cid), the user and friends of friends of friends (Fay) are not suggested";
  // Paging applies after sorting: the second of three suggestions is Gus.
  EXPECT_THAT(suggestions(1, 1), ElementsAre(Pair(gus.userId, 2)));
  EXPECT_THAT(suggestions(3, 1), IsEmpty());

  std::vector<olvex::THSuggestedFriend> suggested;
  client()->getSuggestedFriends(suggested, me.sessionId, 0, 1);
  EXPECT_EQ(suggested.at(0).user.displayName, "Dan");

  // Once Dan is a friend he drops out of the suggestions, and Fay comes in through him with one
  // mutual friend. She ties with Eve and follows her by id.
  client()->addFriend(me.sessionId, dan.userId);
  EXPECT_THAT(suggestions(0, 10), ElementsAre(Pair(gus.userId, 2), Pair(eve.userId, 1), Pair(fay.userId, 1)));
}

// Friendship stays symmetric while sessions of one app change it from several threads.
TEST_F(UsersAndFriendsTest, ConcurrentChangesKeepFriendshipSymmetric) {
  // The vector is filled before the first thread starts and is not changed afterwards, so the
  // threads can read it through references without a lock.
  std::vector<Account> accounts;
  for (int i = 0; i < 6; ++i) accounts.push_back(signUp());
  std::vector<std::thread> threads;
  // The index is captured by value because the loop goes on changing it while the threads run.
  // They call the state directly and do not share the fixture's one client.
  for (std::size_t t = 0; t < accounts.size(); ++t) {
    threads.emplace_back([&, t] {
      const Account& me = accounts[t];
      for (std::size_t round = 0; round < 60; ++round) {
        // Walks through the accounts starting with the next one. With six accounts it lands on the
        // thread's own user whenever round % 6 is 5, and those rounds are skipped, since a user
        // can't be their own friend.
        const std::string& other = accounts[(t + 1 + round) % accounts.size()].userId;
        if (other == me.userId) continue;
        switch (round % 4) {
          case 0:
            state().addFriend(me.sessionId, other);
            break;
          case 1:
            state().getSuggestedFriends(me.sessionId, 0, 10);
            break;
          case 2:
            // The second id may be the thread's own user or repeat the first: for t = 5 both are
            // accounts[round % 6]. setFriends has to cope with either.
            state().setFriends(me.sessionId, {other, accounts[round % accounts.size()].userId});
            break;
          default:
            state().removeFriend(me.sessionId, other);
            break;
        }
      }
    });
  }
  // Joining comes before the checks, so the graph is at rest when it is read. A thread still
  // joinable when the vector is destroyed would also end the program.
  for (auto& thread : threads) thread.join();
  // Which friendships remain depends on how the threads interleaved, so no particular list is
  // expected. What must hold is that every friend found also lists this user.
  for (const Account& a : accounts) {
    for (const std::string& friendId : state().friendsOf(a.userId)) {
      EXPECT_TRUE(state().friendsOf(friendId).count(a.userId)) << a.userId << " -> " << friendId;
    }
  }
}

}  // namespace
}  // namespace tellovant::emulator

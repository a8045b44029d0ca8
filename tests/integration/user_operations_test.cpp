// The user and friends operations of the communication layer against the emulator through the real
// HTTP path: what each sends (decoded from the recorded request with the Thrift compiler's code), the
// converted result, the call log without secrets, and the server's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/tellovant_api_exception.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/public_user_access_helper.h"
#include "tests/integration/pipeline_fixture.h"
#include "tests/integration/recorded_arguments.h"

namespace tellovant::integration {
namespace {

using sdk::ErrorCode;
using sdk::usermanagement::AuthIdentity;
using sdk::usermanagement::PrivateUserAccessHelper;
using sdk::usermanagement::PropertyMap;
using sdk::usermanagement::PublicUserAccessHelper;
using sdk::usermanagement::UserUpdateInternal;
using sdk::usermanagement::UsersQuery;

// Takes the value's bytes from the highest down by shifting 24, 16, 8 and 0 bits and keeping the
// low eight: 15 becomes 00 00 00 0f. Thrift's binary protocol writes lengths and sequence ids this
// way, so the byte-for-byte check of a request body builds its expectation with it.
std::string bigEndian(int32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
  return bytes;
}

// Signs the device in before each test and seeds further users straight in the emulator's state.
// Seeding goes past HTTP, so it leaves no recorded request that would upset the counts the tests
// check.
class UserOperationsTest : public PipelineFixture {
 protected:
  // Runs once the base fixture is built, so the server and the layer exist. A failed sign-in
  // leaves `me` empty instead of stopping here, because gtest's ASSERT macros cannot be used in a
  // constructor.
  UserOperationsTest() {
    const auto answer = authenticate();
    if (answer && answer->getPrivateUser()) me = answer->getPrivateUser()->getId().value_or("");
  }

  // A new user of the emulator's app, named `displayName`.
  std::string newUser(const std::string& displayName) {
    const auto id = server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId;
    olvex::THPrivateUser update;
    // The generated setter also turns on the field's __isset flag. The update thus names a single
    // field, and the emulator keeps what it has for the rest, so a later update with other details
    // does not lose this name.
    update.__set_displayName(displayName);
    server.state().updateUserById(id, update);
    return id;
  }

  // Stores the identity as if `userId` had linked it earlier. The default token serves tests that
  // reach the user by provider and provider user id, where the token's value does not matter.
  void giveIdentity(const std::string& userId, const std::string& provider, const std::string& providerUserId,
                    const std::string& token = "token") {
    olvex::THIdentity identity;
    identity.__set_provider(provider);
    identity.__set_providerId(providerUserId);
    identity.__set_accessToken(token);
    server.state().addIdentityById(userId, identity);
  }

  // The arguments of the one call of `function` the emulator received.
  template <class Args>
  Args onlyArgumentsOf(const std::string& function) {
    const auto requests = server.requests().of(function);
    // EXPECT and not ASSERT, since ASSERT's bare return does not compile in a function that
    // returns a value. With no request a default Args comes back; with several, the count is
    // reported and the first is decoded. A test that calls one operation twice must clear the
    // records in between or read them before the second call.
    EXPECT_EQ(requests.size(), 1u) << function;
    return requests.empty() ? Args() : argumentsOf<Args>(requests.front());
  }

  // How many log lines read exactly `message` from the layer's debug level.
  size_t debugLines(const std::string& message) const {
    const auto lines = printer->lines();
    // Compares whole lines, level and tag included, so one extra or missing parameter gives 0
    // where linesWith, given a fragment, would still match.
    return std::count(lines.begin(), lines.end(), "[DEBUG] Tellovant_ThriftyCommunicationLayer: " + message);
  }

  // Id of the signed-in user, or empty when the sign-in gave no user.
  std::string me;
};

TEST_F(UserOperationsTest, UpdateUserSendsTheUpdateConvertedWhenCalledAndGivesTheStoredUser) {
  auto update = std::make_shared<UserUpdateInternal>();
  update->withDisplayName(std::string("Alice"))
      .withPublicProperties(PropertyMap{{"color", "blue"}})
      .withPrivateProperties(PropertyMap{{"diary", "secret-ish"}})
      .withPrivateInternalProperties(PropertyMap{{"friendlist-hash", "abc"}});
  // The update is turned into its wire form during this call, while the stream is run further
  // down. That gap is what the next line uses: a conversion put off until the run would send the
  // changed name.
  auto stream = layer->updateUser(update);
  update->withDisplayName(std::string("Changed after the call"));  // not seen: converted when called

  auto outcome = run(stream);
  // Has to be an ASSERT: after an error there may be no item, and front() on an empty vector is
  // undefined.
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  ASSERT_EQ(outcome.items.size(), 1u);
  const auto& user = outcome.items.front();
  EXPECT_EQ(user->getId(), me);
  EXPECT_EQ(user->getDisplayName(), "Alice");
  EXPECT_EQ(user->getPublicProperty("color"), "blue");
  EXPECT_EQ(user->getPrivateProperty("diary"), "secret-ish");
  PrivateUserAccessHelper access(*user);
  // Internal private properties are read through the access helper, apart from the ones the public
  // getter gives.
  EXPECT_EQ(access.getInternalPrivateProperty("friendlist-hash"), "abc");
  const auto password = access.getPassword();
  // Stops the test here because the password is dereferenced for the log check at the end, and
  // searching the log for an empty text would prove nothing.
  ASSERT_TRUE(password && !password->empty()) << "the server's user comes back with its password";

  const auto sent = onlyArgumentsOf<olvex::OlvexService_updateUser_args>("updateUser");
  // The recorded body holds the session id as the emulator masks it, so the expected value goes
  // through the same mask. value_or keeps a missing id from being dereferenced; the comparison
  // then just fails.
  EXPECT_EQ(sent.sessionId, emulator::MaskedSecret::of(session->getSessionId().value_or("")).text());
  EXPECT_EQ(sent.request.displayName, "Alice");
  // The flags tell a field that was left out from one sent with an empty value. Sending an empty
  // avatar URL for an update that did not mention it could overwrite the stored one.
  EXPECT_FALSE(sent.request.__isset.avatarUrl);
  EXPECT_FALSE(sent.request.__isset.id);
  EXPECT_EQ(server.state().findUser(me)->displayName, "Alice");

  // Matched by their opening fragment, since the rest of the line spells out the whole structure.
  EXPECT_EQ(linesWith("Calling updateUser with params: {privateUser=THPrivateUser{").size(), 1u);
  EXPECT_EQ(linesWith("Call to updateUser succeed, response: [THPrivateUser{").size(), 1u);
  EXPECT_TRUE(linesWith(*password).empty()) << "the password never reaches the log";
}

// Takes one identity through add, lookup and removal on the same user, then checks the log of the
// three calls together. The provider is given in mixed case to show that it travels and is stored
// in lower case.
TEST_F(UserOperationsTest, IdentitiesAreAddedFetchedAndRemovedAndTheTokenNeverLogged) {
  const auto identity = AuthIdentity::createCustomIdentity(std::string("MyProvider"), std::string("pid-1"),
                                                           std::string("token-abc-123"));
  auto added = run(layer->addIdentity(identity));
  ASSERT_EQ(added.error, nullptr) << core::exception::toStringOf(added.error);
  EXPECT_EQ(added.items.front()->getAuthIdentities(), (PropertyMap{{"myprovider", "pid-1"}}));
  const auto sentAdd = onlyArgumentsOf<olvex::OlvexService_addIdentity_args>("addIdentity");
  EXPECT_EQ(sentAdd.identity.provider, "myprovider");
  EXPECT_EQ(sentAdd.identity.providerId, "pid-1");
  // The recorded token is masked as well, so equality with the mask of the original shows that the
  // right token was sent.
  EXPECT_EQ(sentAdd.identity.accessToken, emulator::MaskedSecret::of("token-abc-123").text());

  // The same identity object now serves as a key: the server finds the user who owns it, which is
  // the signed-in user since the add above.
  auto owner = run(layer->getPrivateUser(identity));
  ASSERT_EQ(owner.error, nullptr) << core::exception::toStringOf(owner.error);
  EXPECT_EQ(owner.items.front()->getId(), me);
  const auto password = PrivateUserAccessHelper(*owner.items.front()).getPassword();
  // Needed before the dereference in the log check below.
  ASSERT_TRUE(password) << "the owner comes back with the password that signs in as them";

  auto removed = run(layer->removeIdentity(std::string("myprovider")));
  ASSERT_EQ(removed.error, nullptr) << core::exception::toStringOf(removed.error);
  EXPECT_TRUE(removed.items.front()->getAuthIdentities().empty());
  const auto sentRemove = onlyArgumentsOf<olvex::OlvexService_removeIdentity_args>("removeIdentity");
  // Removal is keyed by provider alone. The identity structure goes out with the other two fields
  // absent, not empty, which is why the flags are checked and not the values.
  EXPECT_TRUE(sentRemove.identity.__isset.provider);
  EXPECT_EQ(sentRemove.identity.provider, "myprovider");
  EXPECT_FALSE(sentRemove.identity.__isset.providerId);
  EXPECT_FALSE(sentRemove.identity.__isset.accessToken);

  // A token that is present prints as ***, while an absent one prints as null in the removal's
  // line below. The log thus still shows whether a token was sent.
  EXPECT_EQ(debugLines("Calling addIdentity with params: {identity=THIdentity{provider=myprovider, providerId=pid-1, "
                       "accessToken=***}}"),
            1u);
  EXPECT_EQ(linesWith("Calling getPrivateUserByIdentity with params: {identity=THIdentity{").size(), 1u);
  EXPECT_EQ(debugLines("Calling removeIdentity with params: {identity=THIdentity{provider=myprovider, providerId=null, "
                       "accessToken=null}}"),
            1u);
  // Raw values are searched for, not masked ones, and over the whole log, so a leak in a response
  // or error line would be caught as well as one in the parameters.
  EXPECT_TRUE(linesWith("token-abc-123").empty());
  EXPECT_TRUE(linesWith(*password).empty());
  EXPECT_TRUE(linesWith(*session->getSessionId()).empty());
}

TEST_F(UserOperationsTest, IdentityOwnedByAnotherUserFailsWithTheServersConflictCodeLoggedQuietly) {
  // The owner's identity carries the default token, while the call below brings \"t\". The
  // conflict is reported all the same, so it rests on provider and provider user id.
  giveIdentity(newUser("Owner"), "myprovider", "taken");
  auto outcome = run(layer->addIdentity(
      AuthIdentity::createCustomIdentity(std::string("myprovider"), std::string("taken"), std::string("t"))));
  ASSERT_TRUE(outcome.failure());
  EXPECT_EQ(outcome.code(), ErrorCode::USER_CONFLICT);
  // The server's refusal must arrive as the SDK's API exception, not just as some exception with
  // the right code.
  EXPECT_NE(dynamic_cast<const sdk::TellovantApiException*>(outcome.failure().get()), nullptr);
  EXPECT_TRUE(outcome.items.empty());
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_ThriftyCommunicationLayer: Call to addIdentity failed, error: "
                      "TellovantApiException{")
                .size(),
            1u);
  // A refusal by the server is an expected answer, so it is logged at debug level and must not
  // show up as an error.
  EXPECT_TRUE(linesWith("[ERROR]").empty());
}

TEST_F(UserOperationsTest, FindUsersSendsTheQueryAndGivesReferencesInTheServersOrder) {
  const auto first = newUser("Zed Alpha");
  const auto second = newUser("zed beta");
  // Does not contain \"zed\" and must be missing from the answer. The two matching names differ in
  // case, which shows that the search ignores it.
  newUser("Other");
  auto outcome = run(layer->findUsers(UsersQuery::usersByDisplayName(std::string("zed"))->withLimit(5)));
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  // The stream gives one item, and that item is the whole list of references.
  const auto& references = outcome.items.front();
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(references[0]->getId(), first);
  EXPECT_EQ(references[0]->getDisplayName(), "Zed Alpha");
  EXPECT_EQ(references[1]->getId(), second);
  EXPECT_EQ(references[1]->getDisplayName(), "zed beta");

  const auto sent = onlyArgumentsOf<olvex::OlvexService_findUsers_args>("findUsers");
  EXPECT_EQ(sent.query.name, "zed");
  EXPECT_EQ(sent.query.limit, 5);
  EXPECT_EQ(debugLines("Calling findUsers with params: {query=THUsersQuery{limit=5, name=zed}}"), 1u);
}

TEST_F(UserOperationsTest, PublicUserByIdCarriesEveryConvertedField) {
  const auto other = newUser("Bob");
  olvex::THPrivateUser details;
  details.__set_avatarUrl("https://example.com/bob.png");
  details.__set_publicProperties({{"team", "red"}});
  details.__set_internalPublicProperties({{"level", "7"}});
  // The second update leaves displayName unset, so the name from newUser survives, as the check
  // for \"Bob\" below confirms.
  server.state().updateUserById(other, details);
  giveIdentity(other, "facebook", "fb-bob");

  auto outcome = run(layer->getPublicUserById(other));
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  const auto& user = outcome.items.front();
  EXPECT_EQ(user->getId(), other);
  EXPECT_EQ(user->getDisplayName(), "Bob");
  EXPECT_EQ(user->getAvatarUrl(), "https://example.com/bob.png");
  EXPECT_EQ(user->getAuthIdentities(), (PropertyMap{{"facebook", "fb-bob"}}));
  EXPECT_EQ(user->getAllPublicProperties(), (PropertyMap{{"team", "red"}}));
  EXPECT_EQ(PublicUserAccessHelper(*user).getInternalPublicProperty("level"), "7");
  // Must stay ahead of the unknown-id lookup below: that is a second getPublicUser call, and the
  // helper accepts exactly one.
  EXPECT_EQ(onlyArgumentsOf<olvex::OlvexService_getPublicUser_args>("getPublicUser").id, other);
  EXPECT_EQ(debugLines("Calling getPublicUser with params: {userId=" + other + "}"), 1u);

  // An id no user has. The server's refusal comes back as ILLEGAL_ARGUMENT, not as a null user or
  // an empty result.
  auto unknown = run(layer->getPublicUserById(std::string("999999999")));
  EXPECT_EQ(unknown.code(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_NE(dynamic_cast<const sdk::TellovantApiException*>(unknown.failure().get()), nullptr);
}

TEST_F(UserOperationsTest, PublicUsersByAuthIdentitiesAreKeyedAsTheServerKeysThem) {
  std::map<std::string, std::string> owners;  // provider user id -> user id
  for (const auto* providerUserId : {"fb-1", "fb-2", "fb-3"}) {
    const auto user = newUser(std::string("Friend ") + providerUserId);
    giveIdentity(user, "facebook", providerUserId);
    owners[providerUserId] = user;
  }
  // The last id belongs to nobody. It is sent like the others, yet the answer has three entries
  // for four ids: an unknown id is left out of the map without an error or a null value.
  const std::vector<std::string> asked{"fb-1", "fb-2", "fb-3", "fb-nobody"};
  auto outcome = run(layer->getPublicUsersByAuthIdentities(std::string("facebook"), asked));
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  const auto& users = outcome.items.front();
  ASSERT_EQ(users.size(), 3u);
  for (const auto& [providerUserId, userId] : owners) {
    ASSERT_TRUE(users.contains(providerUserId)) << providerUserId;
    EXPECT_EQ(users.at(providerUserId)->getId(), userId);
  }
  const auto sent = onlyArgumentsOf<olvex::OlvexService_getPublicUsersByIdentity_args>("getPublicUsersByIdentity");
  EXPECT_EQ(sent.provider, "facebook");
  EXPECT_EQ(sent.providerIds, asked);
  // The name and labels in the log are not those on the wire: the recorded function is
  // getPublicUsersByIdentity and its fields are provider and providerIds. Search each place by its
  // own spelling.
  EXPECT_EQ(debugLines("Calling getPublicUsersByIdentities with params: {providerId=facebook, "
                       "providerUserIds=[fb-1, fb-2, fb-3, fb-nobody]}"),
            1u);

  // Without this the call above would still be counted and the helper would see two requests.
  server.requests().clear();
  auto empty = run(layer->getPublicUsersByAuthIdentities(std::string("facebook"), std::vector<std::string>{}));
  ASSERT_EQ(empty.error, nullptr) << core::exception::toStringOf(empty.error);
  EXPECT_TRUE(empty.items.front().empty());
  EXPECT_TRUE(onlyArgumentsOf<olvex::OlvexService_getPublicUsersByIdentity_args>("getPublicUsersByIdentity")
                  .providerIds.empty())
      << "an empty list is still sent";

  server.requests().clear();
  // A list that is absent, unlike an empty one, fails before anything is sent. The error arrives
  // through the stream, whereas the null records in UserArgumentsTest are refused by a throw from
  // the call itself.
  auto absent = run(layer->getPublicUsersByAuthIdentities(std::string("facebook"), std::nullopt));
  EXPECT_EQ(core::exception::messageOf(absent.error), "providerIds");
  EXPECT_EQ(server.requests().size(), 0u);
}

// Friends of the current user: a and b. Friends of friends: c (friend of a and b), d (friend of a).
class FriendsOperationsTest : public UserOperationsTest {
 protected:
  // The signed-in user's friendships go through the layer, which answers with the new total: 1,
  // then 2. Those between other users are set in the state, as they do not belong to this session.
  // Clearing requests and log at the end lets the tests count from zero.
  FriendsOperationsTest() {
    a = newUser("Ann");
    b = newUser("Ben");
    c = newUser("Cat");
    d = newUser("Dan");
    EXPECT_EQ(run(layer->addFriend(a)).items, (std::vector<int32_t>{1}));
    EXPECT_EQ(run(layer->addFriend(b)).items, (std::vector<int32_t>{2})) << "the friends count";
    // These links give the mutual counts checked later: c shares a and b with the current user,
    // which makes 2, and d shares a, which makes 1.
    server.state().makeFriends(c, a);
    server.state().makeFriends(c, b);
    server.state().makeFriends(d, a);
    server.requests().clear();
    printer->clear();
  }

  std::string a, b, c, d;
};

TEST_F(FriendsOperationsTest, FriendsPageSendsOffsetAndLimitAsFieldsTwoAndThreeAndGivesPublicUsers) {
  auto page = run(layer->getFriends(0, 10));
  ASSERT_EQ(page.error, nullptr) << core::exception::toStringOf(page.error);
  const auto& friends = page.items.front();
  ASSERT_EQ(friends.size(), 2u);
  EXPECT_EQ(friends[0]->getId(), a);
  EXPECT_EQ(friends[0]->getDisplayName(), "Ann");
  EXPECT_EQ(friends[1]->getId(), b);

  // The first page was also a getFriends call, so both records are cleared before the one that is
  // examined.
  server.requests().clear();
  printer->clear();
  // Offset 5 lies past the two friends. The result is a successful empty page, so a caller that
  // pages on can stop at an empty list.
  auto beyond = run(layer->getFriends(5, 10));
  ASSERT_EQ(beyond.error, nullptr) << core::exception::toStringOf(beyond.error);
  EXPECT_TRUE(beyond.items.front().empty());
  const auto sent = onlyArgumentsOf<olvex::OlvexService_getFriends_args>("getFriends");
  // Both flags are needed, because a field that never arrived would otherwise look like a plain
  // default value. The decoder assigns by field number, so swapped numbers would show up as
  // swapped values.
  EXPECT_TRUE(sent.__isset.offset && sent.__isset.limit);
  EXPECT_EQ(sent.offset, 5);
  EXPECT_EQ(sent.limit, 10);
  EXPECT_EQ(debugLines("Calling getFriends with params: {limit=10, offset=5}"), 1u);
}

TEST_F(FriendsOperationsTest, SuggestedFriendsComeWithMutualCountsAndEveryRunLogsThePage) {
  // Kept in a variable so that the same stream can be run twice.
  auto stream = layer->getSuggestedFriends(0, 10);
  auto first = run(stream);
  ASSERT_EQ(first.error, nullptr) << core::exception::toStringOf(first.error);
  const auto& suggested = first.items.front();
  ASSERT_EQ(suggested.size(), 2u);
  EXPECT_EQ(suggested[0]->getId(), c);
  EXPECT_EQ(suggested[0]->getDisplayName(), "Cat");
  // The suggestion with more mutual friends comes first: c with 2, then d with 1.
  EXPECT_EQ(suggested[0]->getMutualFriendsCount(), 2);
  EXPECT_EQ(suggested[1]->getId(), d);
  EXPECT_EQ(suggested[1]->getMutualFriendsCount(), 1);
  EXPECT_FALSE(PublicUserAccessHelper(*suggested[0]).isApp());

  run(stream);
  // The line with the braces appears once for two runs, while the bracketed one below is written
  // per run. Moving either log statement would change these counts.
  EXPECT_EQ(debugLines("Calling getSuggestedFriends with params: {limit=10, offset=0}"), 1u);
  EXPECT_EQ(debugLines("Calling getSuggestedFriends with params: [offset: 0, limit: 10]"), 2u)
      << "the body logs its page on every run";
  const auto requests = server.requests().of("getSuggestedFriends");
  // A second run sends a new request and does not replay the first answer.
  ASSERT_EQ(requests.size(), 2u);
  const auto sent = argumentsOf<olvex::OlvexService_getSuggestedFriends_args>(requests.front());
  EXPECT_EQ(sent.offset, 0);
  EXPECT_EQ(sent.limit, 10);
}

TEST_F(FriendsOperationsTest, FriendsReferencesAndCountLogNoParametersAndSendOnlyTheSession) {
  // On the wire and in the log this operation is called getMentionFriends, the name the checks
  // below look for.
  auto references = run(layer->getFriendsReferences());
  ASSERT_EQ(references.error, nullptr) << core::exception::toStringOf(references.error);
  ASSERT_EQ(references.items.front().size(), 2u);
  EXPECT_EQ(references.items.front()[0]->getId(), a);
  EXPECT_EQ(references.items.front()[0]->getDisplayName(), "Ann");
  EXPECT_EQ(references.items.front()[1]->getId(), b);
  EXPECT_EQ(run(layer->getFriendsCount()).items, (std::vector<int32_t>{2}));

  EXPECT_EQ(debugLines("Calling getMentionFriends with params: {}"), 1u);
  EXPECT_EQ(debugLines("Calling getFriendsCount with params: {}"), 1u);
  for (const auto* function : {"getMentionFriends", "getFriendsCount"}) {
    const auto requests = server.requests().of(function);
    ASSERT_EQ(requests.size(), 1u) << function;
    // The record's own sessionId field holds the real id; just the body has it masked. Hence the
    // two different comparisons in this loop.
    EXPECT_EQ(requests.front().sessionId, session->getSessionId()) << function;
    // Non-strict header (name, CALL, sequence id 1), then the session id as field 1 (as the log masks
    // it), and the stop byte.
    const auto sessionId = emulator::MaskedSecret::of(session->getSessionId().value_or("")).text();
    // For getFriendsCount, 15 characters long, this gives 00 00 00 0f, the name, 01 for a call and
    // 00 00 00 01. Then come 0b for a string, 00 01 for the field number, the length and the
    // masked id, and 00 as the stop byte. The three-byte literal needs its explicit length, since
    // as a C string it would end at its zero byte. The length prefix counts the masked text, not
    // the real id.
    const std::string expected = bigEndian(static_cast<int32_t>(std::string(function).size())) + function + '\x01' +
                                 bigEndian(1) + std::string("\x0b\x00\x01", 3) +
                                 bigEndian(static_cast<int32_t>(sessionId.size())) + sessionId + '\x00';
    EXPECT_EQ(requests.front().body, expected) << function;
  }
}

using UserArgumentsTest = PipelineFixture;

// Uses the plain pipeline fixture without a sign-in, so the recorder must be empty at the end,
// authentication included.
TEST_F(UserArgumentsTest, AbsentRecordsAreRefusedWhenTheOperationIsCalled) {
  // Each lambda drops the stream it gets without running it. An exception can therefore come from
  // the call alone, which is the point of the test.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"update can not be null", [&] { layer->updateUser(nullptr); }},
      {"identity can not be null", [&] { layer->addIdentity(nullptr); }},
      {"identity can not be null", [&] { layer->getPrivateUser(nullptr); }},
      {"query can not be null", [&] { layer->findUsers(nullptr); }},
  };
  for (const auto& [message, call] : cases) {
    try {
      call();
      ADD_FAILURE() << message << ": nothing raised";
    } catch (const core::exception::NullPointerException&) {
      EXPECT_EQ(core::exception::messageOf(std::current_exception()), message);
    }
  }
  EXPECT_EQ(server.requests().size(), 0u);
}

}  // namespace
}  // namespace tellovant::integration

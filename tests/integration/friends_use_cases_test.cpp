// The friends use cases against the emulator over real HTTP: the single-call operations, suggested
// friends and references, and replacing the whole list under the friends-list hash, including the
// lists the hash must tell apart and the empty list that must really clear the friends.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/fault.h"
#include "sdk/error_code.h"
#include "sdk/socialgraph/add_friend_use_case.h"
#include "sdk/socialgraph/add_friends_by_auth_identity_use_case.h"
#include "sdk/socialgraph/friends_list_validator.h"
#include "sdk/socialgraph/get_friends_count_use_case.h"
#include "sdk/socialgraph/get_friends_references_use_case.h"
#include "sdk/socialgraph/get_friends_use_case.h"
#include "sdk/socialgraph/get_suggested_friends_use_case.h"
#include "sdk/socialgraph/is_friend_use_case.h"
#include "sdk/socialgraph/remove_friend_use_case.h"
#include "sdk/socialgraph/remove_friends_by_auth_identity_use_case.h"
#include "sdk/socialgraph/set_friends_by_auth_identities_use_case.h"
#include "sdk/socialgraph/set_friends_use_case.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/users_fixture.h"

namespace tellovant::integration {
namespace {

using emulator::Fault;
using sdk::ErrorCode;
using sdk::socialgraph::FriendsListValidator;
using Ids = std::vector<std::string>;

// Every test begins signed in as `me` with an empty request log, so the counts and arguments read
// from `server.requests()` come from the test's own calls. Two views are checked side by side:
// what was sent, through `replacements()` and `hashUpdates()`, and what the emulator ended up
// holding, through `serverFriends()`.
class FriendsUseCasesTest : public UsersFixture {
 protected:
  FriendsUseCasesTest() {
    me = signIn();
    // Must follow `signIn()`, whose own requests would otherwise show up in the log the tests
    // count.
    server.requests().clear();
  }

  // Writes straight into the emulator's state instead of going through a use case. Tests that
  // compare sent lists rely on a user created later having an id that sorts after the earlier
  // ones.
  std::string newUser(const std::string& displayName = "") {
    const auto id = server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId;
    if (!displayName.empty()) {
      olvex::THPrivateUser update;
      update.__set_displayName(displayName);
      server.state().updateUserById(id, update);
    }
    return id;
  }

  // Runs use case U's execute with `arguments` and a new value callback; returns it once called.
  template <class U, class T, class... A>
  std::shared_ptr<AwaitedCallback<T>> call(A... arguments) {
    // `T` appears only in the return type and cannot be deduced, so callers name `U` and `T` and
    // leave `A` to the arguments. The callback is returned for failures too; the caller then reads
    // `failure` instead of `value`.
    auto callback = std::make_shared<AwaitedCallback<T>>();
    InjectorClass::create<U>()->execute(arguments..., callback);
    await(callback);
    return callback;
  }
  // Separate from `call` because this callback reports only success or failure and carries no
  // value. `std::nullopt` stands for a null list, which is a different case from an empty one.
  std::shared_ptr<AwaitedCompletion> setFriends(std::optional<Ids> ids) {
    auto callback = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<sdk::socialgraph::SetFriendsUseCase>()->execute(std::move(ids), callback);
    await(callback);
    return callback;
  }
  std::shared_ptr<AwaitedCompletion> setFriendsByIdentities(std::optional<std::string> provider, std::optional<Ids> ids) {
    auto callback = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<sdk::socialgraph::SetFriendsByAuthIdentitiesUseCase>()->execute(std::move(provider),
                                                                                        std::move(ids), callback);
    await(callback);
    return callback;
  }
  // The next start: new repositories and a sign-in, so the held user carries the hash last stored.
  void restart() {
    // The emulator keeps its state across this, which is how a hash stored before the restart
    // reaches the user signed in after it. `me` has to be assigned again, as the old object still
    // lacks that hash, and the log is cleared last so that the sign-in is not counted.
    env.startNewSession();
    me = signIn();
    server.requests().clear();
  }
  // The ids sent by every list replacement, in order.
  std::vector<Ids> replacements() {
    // A request that carried no ids adds an empty `Ids`, so `{Ids{}}` means "an empty list was
    // sent" while `{}` means "nothing was sent". Requests answered with an error are logged as
    // well.
    std::vector<Ids> sent;
    for (const auto& request : server.requests().of("setFriends")) {
      sent.push_back(argumentsOf<olvex::OlvexService_setFriends_args>(request).userIds);
    }
    return sent;
  }
  // The "friendlist-hash" carried by every user update, in order.
  std::vector<std::string> hashUpdates() {
    std::vector<std::string> sent;
    for (const auto& request : server.requests().of("updateUser")) {
      // Held by value so that the map outlives the decoded arguments and `find` and `end` refer to
      // the same map.
      const auto update = argumentsOf<olvex::OlvexService_updateUser_args>(request).request;
      const auto hash = update.internalPrivateProperties.find("friendlist-hash");
      // An update without the key still takes a place in the result, so it fails a comparison
      // instead of going unnoticed.
      sent.push_back(hash == update.internalPrivateProperties.end() ? "<none>" : hash->second);
    }
    return sent;
  }
  // Needs a signed-in `me`, since the id is dereferenced. Being a set, the result says nothing
  // about the order in which friends were added.
  std::set<std::string> serverFriends() { return server.state().friendsOf(*me->getId()); }
  // Uses the validator's own hash function, so the tests prove which list was hashed and not what
  // the digest looks like.
  static std::string hashOf(const Ids& ids) { return FriendsListValidator::getFriendsListHash(ids); }

  // The user object from the latest sign-in; `restart()` replaces it.
  std::shared_ptr<sdk::usermanagement::PrivateUser> me;
};

TEST_F(FriendsUseCasesTest, SingleCallOperationsReachTheServerAndGiveItsAnswers) {
  using namespace sdk::socialgraph;
  const auto ann = newUser("Ann");
  const auto bob = newUser("Bob");
  const auto carl = newUser("Carl");
  server.state().makeFriends(bob, carl);  // Carl becomes a suggestion once Bob is a friend

  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((call<AddFriendUseCase, int32_t>(std::optional<std::string>(ann))->value), 1);
  EXPECT_EQ((call<AddFriendUseCase, int32_t>(std::optional<std::string>(bob))->value), 2) << "the friends count";
  EXPECT_EQ((call<IsFriendUseCase, bool>(std::optional<std::string>(ann))->value), true);
  EXPECT_EQ((call<GetFriendsCountUseCase, int32_t>()->value), 2);

  // Two friends with offset 1 leave one entry, Bob. Unequal numbers would also expose swapped
  // arguments: offset 5 with limit 1 would give an empty page.
  const auto page = call<GetFriendsUseCase, GetFriendsUseCase::Result>(1, 5);
  ASSERT_TRUE(page->value);
  ASSERT_EQ(page->value->size(), 1u);
  EXPECT_EQ(page->value->at(0)->getId(), bob);
  const auto pageArgs = argumentsOf<olvex::OlvexService_getFriends_args>(server.requests().of("getFriends").at(0));
  EXPECT_EQ(pageArgs.offset, 1);
  EXPECT_EQ(pageArgs.limit, 5);

  const auto suggested = call<GetSuggestedFriendsUseCase, GetSuggestedFriendsUseCase::Result>(0, 10);
  ASSERT_TRUE(suggested->value);
  // Carl is a friend of Bob but not of Ann, hence one suggestion with one mutual friend.
  ASSERT_EQ(suggested->value->size(), 1u);
  EXPECT_EQ(suggested->value->at(0)->getId(), carl);
  EXPECT_EQ(suggested->value->at(0)->getMutualFriendsCount(), 1);

  const auto references = call<GetFriendsReferencesUseCase, GetFriendsReferencesUseCase::Result>();
  ASSERT_TRUE(references->value);
  ASSERT_EQ(references->value->size(), 2u);
  EXPECT_EQ(references->value->at(0)->getDisplayName(), "Ann");
  EXPECT_EQ(references->value->at(1)->getDisplayName(), "Bob");

  EXPECT_EQ((call<RemoveFriendUseCase, int32_t>(std::optional<std::string>(ann))->value), 1);
  EXPECT_EQ(serverFriends(), std::set<std::string>{bob});

  // Links Carl to a provider id, so the two calls below can name him without his user id. The
  // count goes from 1 (Bob) to 2 and back to 1.
  olvex::THIdentity identity;
  identity.__set_provider("custom");
  identity.__set_providerId("carl-at-custom");
  identity.__set_accessToken("t");
  server.state().addIdentityById(carl, identity);
  const std::optional<std::string> provider = "custom";
  const std::optional<Ids> carlsIds = Ids{"carl-at-custom"};
  EXPECT_EQ((call<AddFriendsByAuthIdentityUseCase, int32_t>(provider, carlsIds)->value), 2);
  EXPECT_EQ(serverFriends(), (std::set<std::string>{bob, carl}));
  EXPECT_EQ((call<RemoveFriendsByAuthIdentityUseCase, int32_t>(provider, carlsIds)->value), 1);
  EXPECT_EQ(serverFriends(), std::set<std::string>{bob});

  const auto refused = call<AddFriendUseCase, int32_t>(std::optional<std::string>("999999999"));
  ASSERT_TRUE(refused->failure);
  EXPECT_EQ(refused->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);  // the server's EMNotFound
}

TEST_F(FriendsUseCasesTest, ANewListIsSentInAscendingOrderAndItsHashStoredOnTheUser) {
  const auto a = newUser();
  const auto b = newUser();
  // Passed in descending order on purpose: the ascending list seen by the server can then only
  // come from the use case.
  ASSERT_TRUE(setFriends(Ids{b, a})->succeeded);
  EXPECT_EQ(replacements(), std::vector<Ids>{(Ids{a, b})});
  EXPECT_EQ(hashUpdates(), std::vector<std::string>{hashOf({a, b})});
  EXPECT_EQ(serverFriends(), (std::set<std::string>{a, b}));
  // The reply of the hash update is not kept: the held user still has no hash.
  EXPECT_EQ(currentUser(), me);
}

TEST_F(FriendsUseCasesTest, TheSameIdsInAnotherOrderAreNotSentAgainButTheHashUpdateIs) {
  const auto a = newUser();
  const auto b = newUser();
  ASSERT_TRUE(setFriends(Ids{a, b})->succeeded);
  restart();
  // Confirms the starting point of the second half: the comparison below needs a held user that
  // already carries the stored hash.
  EXPECT_EQ(sdk::usermanagement::PrivateUserAccessHelper(*me).getInternalPrivateProperty("friendlist-hash"),
            hashOf({a, b}));

  ASSERT_TRUE(setFriends(Ids{b, a})->succeeded);
  // `{b, a}` hashes like the held `{a, b}`, so the count is zero replacements, yet one hash update
  // still goes out.
  EXPECT_TRUE(replacements().empty());
  EXPECT_EQ(hashUpdates(), std::vector<std::string>{hashOf({a, b})});
}

TEST_F(FriendsUseCasesTest, IdsThatRunTogetherAlikeStillCountAsAnotherList) {
  // Joined without a separator, both "1", "23" and "12", "3" read "123". A hash built that way
  // would match the held one, and the second list would never be sent.
  ASSERT_TRUE(setFriends(Ids{"1", "23"})->succeeded);
  restart();
  ASSERT_TRUE(setFriends(Ids{"12", "3"})->succeeded);
  EXPECT_EQ(replacements(), std::vector<Ids>{(Ids{"12", "3"})});
  EXPECT_EQ(hashUpdates(), std::vector<std::string>{hashOf({"12", "3"})});
}

TEST_F(FriendsUseCasesTest, TheSameListTwiceIsSentTwiceWhileTheHeldHashIsAnOlderOne) {
  const auto a = newUser();
  ASSERT_TRUE(setFriends(Ids{a})->succeeded);
  // No `restart()` in between: the held user still lacks the hash of `{a}`, so the list looks new
  // again and both requests are repeated.
  ASSERT_TRUE(setFriends(Ids{a})->succeeded);
  EXPECT_EQ(replacements().size(), 2u);
  EXPECT_EQ(hashUpdates().size(), 2u);
}

TEST_F(FriendsUseCasesTest, AnEmptyListClearsTheFriendsOnTheServer) {
  // These friendships are made directly on the server, so no hash of them was ever stored on the
  // user.
  server.state().makeFriends(*me->getId(), newUser());
  server.state().makeFriends(*me->getId(), newUser());
  ASSERT_TRUE(setFriends(Ids{})->succeeded);
  // One request with no ids in it. Treating an empty list as nothing to do would give an empty
  // vector here and leave both friends in place.
  EXPECT_EQ(replacements(), std::vector<Ids>{Ids{}});
  EXPECT_TRUE(serverFriends().empty());
  // The empty list has a stored hash of its own, which tells "set to empty" apart from "never
  // set".
  EXPECT_EQ(hashUpdates(), std::vector<std::string>{hashOf({})});

  // Held as set, the empty list is not sent again.
  restart();
  ASSERT_TRUE(setFriends(Ids{})->succeeded);
  EXPECT_TRUE(replacements().empty());
}

TEST_F(FriendsUseCasesTest, AFailedReplacementSendsNoHashAndBadArgumentsFailThroughTheCallback) {
  // The fault covers `setFriends` alone, so an `updateUser` would still get through and be logged
  // if the use case sent one.
  server.faults().arm(Fault::serverError(olvex::THErrorCode::UnknownError, "down").forFunction("setFriends"));
  const auto failed = setFriends(Ids{"1"});
  ASSERT_TRUE(failed->failure);
  EXPECT_EQ(failed->failure->getErrorCode(), ErrorCode::UNKNOWN);
  // If the hash were stored after a failed replacement, then after the next sign-in the same list
  // would look unchanged and be skipped, though the server never took it.
  EXPECT_TRUE(hashUpdates().empty());

  const auto nullList = setFriends(std::nullopt);
  ASSERT_TRUE(nullList->failure);
  EXPECT_EQ(nullList->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(nullList->failure->message(), "Can not call SetFriendsFunc with null userId list");
  // The single request is the failed one above; the null list was refused before anything was
  // sent.
  EXPECT_EQ(server.requests().of("setFriends").size(), 1u);
}

TEST_F(FriendsUseCasesTest, ByIdentitiesTheProviderIsCheckedEvenForAnUnchangedList) {
  const auto friendId = newUser();
  olvex::THIdentity identity;
  identity.__set_provider("custom");
  identity.__set_providerId("f-1");
  identity.__set_accessToken("t");
  server.state().addIdentityById(friendId, identity);

  ASSERT_TRUE(setFriendsByIdentities(std::string("custom"), Ids{"f-1"})->succeeded);
  // The server resolved the provider id "f-1" to the user it was attached to.
  EXPECT_EQ(serverFriends(), std::set<std::string>{friendId});
  const auto sent = argumentsOf<olvex::OlvexService_setFriendsByIdentity_args>(
      server.requests().of("setFriendsByIdentity").at(0));
  EXPECT_EQ(sent.provider, "custom");
  EXPECT_EQ(sent.providerIds, Ids{"f-1"});

  restart();
  // The ids repeat those of the last session, so only the provider can be the reason for the
  // failure.
  const auto unchanged = setFriendsByIdentities(std::string(""), Ids{"f-1"});
  ASSERT_TRUE(unchanged->failure);
  EXPECT_EQ(unchanged->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(unchanged->failure->message(), "Provider id can not be null");
  // Neither a replacement nor a hash update: the provider check comes before both.
  EXPECT_EQ(server.requests().size(), 0u);
}

}  // namespace
}  // namespace tellovant::integration

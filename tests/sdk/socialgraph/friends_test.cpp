// The friends feature's own rules: the user id check, the friends-list hash and its comparison with
// the held one, and the checks the friends use cases make before anything is sent.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/socialgraph/add_friend_use_case.h"
#include "sdk/socialgraph/add_friends_by_auth_identity_use_case.h"
#include "sdk/socialgraph/friends_list_validator.h"
#include "sdk/socialgraph/get_friends_count_use_case.h"
#include "sdk/socialgraph/get_friends_references_use_case.h"
#include "sdk/socialgraph/get_friends_use_case.h"
#include "sdk/socialgraph/get_suggested_friends_use_case.h"
#include "sdk/socialgraph/is_friend_use_case.h"
#include "sdk/socialgraph/remove_friend_use_case.h"
#include "sdk/socialgraph/set_friends_by_auth_identities_func.h"
#include "sdk/socialgraph/set_friends_func.h"
#include "sdk/socialgraph/social_graph_common_functions.h"
#include "sdk/socialgraph/store_friends_hash_func.h"
#include "sdk/socialgraph/validate_friends_hash_func.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "tests/support/illegal_argument_message.h"
#include "tests/support/use_case_test_resolver.h"

namespace friends_test {

using tellovant::sdk::Callback;
using tellovant::sdk::TellovantExceptionPtr;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::socialgraph::AddFriendsByAuthIdentityUseCase;
using tellovant::sdk::socialgraph::AddFriendUseCase;
using tellovant::sdk::socialgraph::FriendsListValidator;
using tellovant::sdk::socialgraph::GetFriendsCountUseCase;
using tellovant::sdk::socialgraph::GetFriendsReferencesUseCase;
using tellovant::sdk::socialgraph::GetFriendsUseCase;
using tellovant::sdk::socialgraph::GetSuggestedFriendsUseCase;
using tellovant::sdk::socialgraph::IsFriendUseCase;
using tellovant::sdk::socialgraph::RemoveFriendUseCase;
using tellovant::sdk::socialgraph::SetFriendsByAuthIdentitiesFunc;
using tellovant::sdk::socialgraph::SetFriendsFunc;
using tellovant::sdk::socialgraph::SocialGraphCommonFunctions;
using tellovant::sdk::socialgraph::StoreFriendsHashFunc;
using tellovant::sdk::socialgraph::ValidateFriendsHashFunc;
using tellovant::sdk::usermanagement::PrivateUser;
using tellovant::sdk::usermanagement::PrivateUserAccessHelper;
using tellovant::sdk::usermanagement::PropertyMap;
using tellovant::sdk::usermanagement::UserManagementUserRepo;
using tellovant::test_support::illegalArgumentMessageOf;
using tellovant::test_support::UseCaseTestResolver;

using Ids = std::optional<std::vector<std::string>>;

// A callback the checks must refuse to reach.
template <class T>
class UnreachedCallback final : public Callback<T> {
 public:
  // ADD_FAILURE records the failure without leaving the method, so an outcome is reported even
  // when the use case carries on after it.
  void onSuccess(T) override { ADD_FAILURE() << "no outcome was expected"; }
  void onFailure(TellovantExceptionPtr) override { ADD_FAILURE() << "no outcome was expected"; }
};
// Gives the argument checks a callback that is not null, so that a refusal must be due to one of
// the other arguments. An outcome delivered to it fails the test.
template <class T>
std::shared_ptr<Callback<T>> unreached() {
  return std::make_shared<UnreachedCallback<T>>();
}

// The blank check comes before the digit check: three spaces get the first message, while " 12"
// gets the second because the id is not trimmed. Digits means ASCII digits. A leading zero is
// accepted, as "0012" shows.
TEST(SocialGraphCommonFunctionsTest, UserIdsAreDigitsOnlyAndNeverBlank) {
  struct Case {
    std::optional<std::string> id;
    std::string message;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "User id can not be null or empty"},
      {"", "User id can not be null or empty"},
      {"   ", "User id can not be null or empty"},
      {"\t\n", "User id can not be null or empty"},
      {" 12", "User id should contain only numbers"},
      {"12 ", "User id should contain only numbers"},
      {"12a", "User id should contain only numbers"},
      {"-12", "User id should contain only numbers"},
      {"\xD9\xA1\xD9\xA2", "User id should contain only numbers"},  // Arabic-Indic digits
      {"0012", ""},
      {"1000001", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(illegalArgumentMessageOf([&] { SocialGraphCommonFunctions::validateUserId(c.id); }), c.message)
        << c.id.value_or("<null>");
  }
}

TEST(FriendsListValidatorTest, TheHashIsTheDigestOfTheIdsAsASetWithEachIdDelimited) {
  // One id: SHA-256 of its length, a colon and the id.
  EXPECT_EQ(FriendsListValidator::getFriendsListHash(Ids{{"42"}}),
            "c93050b1b9ffe92153f7f1f648d35080f5895aaa5fb17e76278113ae978b405e");
  // Order does not matter; the caller's list is left as it was.
  Ids given{{"3", "12", "1000001"}};
  // sortIds, tested below, sorts the list it is given. Hashing must therefore order a copy, or the
  // check that given is unchanged would fail.
  EXPECT_EQ(FriendsListValidator::getFriendsListHash(given),
            FriendsListValidator::getFriendsListHash(Ids{{"1000001", "12", "3"}}));
  EXPECT_EQ(given, (Ids{{"3", "12", "1000001"}}));
  // Lists whose ids run together the same way still differ.
  EXPECT_NE(FriendsListValidator::getFriendsListHash(Ids{{"1", "23"}}),
            FriendsListValidator::getFriendsListHash(Ids{{"12", "3"}}));
  // Without a delimiter both lists would feed the same text, "11", to the digest.
  EXPECT_NE(FriendsListValidator::getFriendsListHash(Ids{{"1", "1"}}),
            FriendsListValidator::getFriendsListHash(Ids{{"11"}}));
  // The empty list has a digest of its own; only a null list has none.
  EXPECT_EQ(FriendsListValidator::getFriendsListHash(Ids{std::vector<std::string>{}}),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(FriendsListValidator::getFriendsListHash(std::nullopt), "");
}

TEST(FriendsListValidatorTest, IdsSortAsTextByUtf16CodeUnits) {
  // "10" before "9" (text, not numbers); U+1F600 (a surrogate pair in UTF-16) before U+FF5E, although
  // its UTF-8 bytes are greater.
  std::vector<std::string> ids = {"9", "\xEF\xBD\x9E", "10", "\xF0\x9F\x98\x80", "1"};
  // In UTF-16, U+1F600 starts with D83D, which is below FF5E; in UTF-8 it starts with F0, which is
  // above EF. Sorting the strings by their bytes would swap the last two ids. The order matters
  // beyond this test, because a digest over the ids changes when they are taken in another order.
  FriendsListValidator::sortIds(ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "10", "9", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E"}));
}

// Holds the environment whose repositories the functions and use cases reach when InjectorClass
// creates them. The framework makes a new fixture object for each test, so a user held in one test
// is gone in the next.
class FriendsStepsTest : public ::testing::Test {
 protected:
  // Makes the current user, carrying `storedHash` as its "friendlist-hash" when given.
  void holdUser(std::optional<std::string> storedHash) {
    auto user = PrivateUser::Builder(std::string("1000001")).setPassword(std::string("p")).build();
    // Asks whether a hash was given, not whether it has content: holdUser("") does store the
    // property, with an empty value, which is another case than storing none.
    if (storedHash) {
      PrivateUserAccessHelper::setInternalPrivateProperties(
          *user, PropertyMap{{std::string(FriendsListValidator::PROPERTY_FRIENDLIST_HASH), *storedHash}});
    }
    // Takes the place of the user held before, so a test can call holdUser again to try another
    // stored hash.
    env.repository<UserManagementUserRepo>()->setPrivateUser(user);
  }
  // True means that the list counts as changed. A new function object is created for each
  // question, so the answer depends on the user held at that moment and not on an earlier call.
  bool changed(Ids ids) { return InjectorClass::create<ValidateFriendsHashFunc>()->call(std::move(ids)); }

  UseCaseTestResolver env;
};

TEST_F(FriendsStepsTest, AListCountsAsChangedUnlessTheHeldUsersHashMatchesItInAnyCase) {
  EXPECT_TRUE(changed(Ids{{"1"}})) << "no current user";
  holdUser(std::nullopt);
  EXPECT_TRUE(changed(Ids{std::vector<std::string>{}})) << "no stored hash, even for an empty list";

  // The hash is made from the ids in one order and compared with the list in the other, so the
  // match also relies on the hash ignoring order.
  std::string hash = FriendsListValidator::getFriendsListHash(Ids{{"1000002", "1000003"}});
  holdUser(hash);
  EXPECT_FALSE(changed(Ids{{"1000003", "1000002"}}));
  EXPECT_TRUE(changed(Ids{{"1000002"}}));
  EXPECT_TRUE(changed(std::nullopt)) << "a null list is never taken as unchanged";
  // The digest is in lowercase hexadecimal, so this changes the letters a to f and nothing else.
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can have.
  for (auto& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  holdUser(hash);
  EXPECT_FALSE(changed(Ids{{"1000002", "1000003"}}));

  holdUser(std::string(""));  // the hash an earlier rule stored for an empty list
  // An empty list now hashes to the digest of empty input, which is not the empty text held here,
  // so the list counts as changed.
  EXPECT_TRUE(changed(Ids{std::vector<std::string>{}}));
}

TEST_F(FriendsStepsTest, TheHashUpdateCarriesNothingButTheHash) {
  // The list is given as 2, 1 while the expected hash is computed from 1, 2, so the update must
  // carry the same hash that the comparison would compute for either order.
  const auto update = StoreFriendsHashFunc().call(Ids{{"2", "1"}});
  // The key is written out and not taken from PROPERTY_FRIENDLIST_HASH, so changing the constant
  // fails here. A hash filed under another key would no longer be found for users who already have
  // one.
  EXPECT_EQ(update->getPrivateInternalProperties(),
            (PropertyMap{{"friendlist-hash", FriendsListValidator::getFriendsListHash(Ids{{"1", "2"}})}}));
  // A field that was set here would make the update touch more of the user than the hash.
  EXPECT_EQ(update->getDisplayName(), std::nullopt);
  EXPECT_EQ(update->getAvatarUrl(), std::nullopt);
  EXPECT_EQ(update->getMediaContent(), nullptr);
  EXPECT_TRUE(update->getPublicProperties().empty());
  EXPECT_TRUE(update->getPrivateProperties().empty());
  EXPECT_TRUE(update->getPublicInternalProperties().empty());
}

TEST_F(FriendsStepsTest, ReplacementStepsRefuseMissingArgumentsBeforeAnyCall) {
  using Pair = SetFriendsByAuthIdentitiesFunc::ProviderAndIds;
  auto setFriends = InjectorClass::create<SetFriendsFunc>();
  auto setByIdentities = InjectorClass::create<SetFriendsByAuthIdentitiesFunc>();
  EXPECT_EQ(illegalArgumentMessageOf([&] { setFriends->call(std::nullopt); }), "Can not call SetFriendsFunc with null userId list");
  // The pair can be built with missing parts, so it falls to call to refuse them. An empty
  // provider id is treated like a missing one and gets the same message.
  EXPECT_EQ(illegalArgumentMessageOf([&] { setByIdentities->call(Pair::nullableTupleFrom(std::nullopt, Ids{{"a"}})); }),
            "Provider id can not be null");
  EXPECT_EQ(illegalArgumentMessageOf([&] { setByIdentities->call(Pair::nullableTupleFrom(std::string(""), Ids{{"a"}})); }),
            "Provider id can not be null");
  EXPECT_EQ(illegalArgumentMessageOf([&] { setByIdentities->call(Pair::nullableTupleFrom(std::string("fb"), std::nullopt)); }),
            "User ids list can not be null");
}

TEST_F(FriendsStepsTest, FriendUseCasesCheckTheirArgumentsOnTheCallersThread) {
  // The actions below capture these two by reference, so both must live until the loop at the end
  // has run.
  const std::optional<std::string> none;
  const std::optional<std::string> valid = "1000002";
  struct Case {
    std::string name;
    std::function<void()> action;
    std::string message;
  };
  // Each row breaks one rule: the rows without a callback pass otherwise valid arguments, and the
  // rows with a bad argument pass a callback. The message therefore names the broken rule whatever
  // the order of the checks.
  const std::vector<Case> cases = {
      {"add, no callback", [&] { InjectorClass::create<AddFriendUseCase>()->execute(valid, nullptr); },
       "Can not execute AddFriendUseCase with null callback"},
      {"add, letters", [&] { InjectorClass::create<AddFriendUseCase>()->execute("x1", unreached<int32_t>()); },
       "User id should contain only numbers"},
      {"remove, no callback", [&] { InjectorClass::create<RemoveFriendUseCase>()->execute(valid, nullptr); },
       "Can not execute RemoveFriendUseCase with null callback"},
      {"remove, blank", [&] { InjectorClass::create<RemoveFriendUseCase>()->execute(" ", unreached<int32_t>()); },
       "User id can not be null or empty"},
      {"is friend, no callback", [&] { InjectorClass::create<IsFriendUseCase>()->execute(valid, nullptr); },
       "Can not execute IsFriendUseCase with null callback"},
      {"is friend, null", [&] { InjectorClass::create<IsFriendUseCase>()->execute(none, unreached<bool>()); },
       "User id can not be null or empty"},
      {"count, no callback", [&] { InjectorClass::create<GetFriendsCountUseCase>()->execute(nullptr); },
       "Can not execute GetFriendsCountUseCase with null callback"},
      {"list, no callback", [&] { InjectorClass::create<GetFriendsUseCase>()->execute(0, 10, nullptr); },
       "Can not execute GetFriendsUseCase with null callback"},
      {"suggested, no callback", [&] { InjectorClass::create<GetSuggestedFriendsUseCase>()->execute(0, 10, nullptr); },
       "Can not execute GetSuggestedFriendsUseCase with null callback"},
      {"references, no callback", [&] { InjectorClass::create<GetFriendsReferencesUseCase>()->execute(nullptr); },
       "Can not execute GetFriendsReferencesUseCase with null callback"},
      {"add by identities, empty provider",
       [&] { InjectorClass::create<AddFriendsByAuthIdentityUseCase>()->execute("", Ids{{"a"}}, unreached<int32_t>()); },
       "Provider id can not be null"},
      {"add by identities, no list",
       [&] { InjectorClass::create<AddFriendsByAuthIdentityUseCase>()->execute("fb", std::nullopt, unreached<int32_t>()); },
       "User ids list can not be null"},
  };
  // execute must throw to its caller here. A use case that reported the problem through its
  // callback would leave no exception to compare, and would trip the unreached callback as well.
  for (const auto& c : cases) EXPECT_EQ(illegalArgumentMessageOf(c.action), c.message) << c.name;
}

TEST_F(FriendsStepsTest, AddingYourselfIsRefusedBeforeTheIdIsChecked) {
  // The id holds letters, so the digit check would refuse it. Getting the message about adding
  // yourself proves that the comparison with the current user comes first.
  auto me = PrivateUser::Builder(std::string("me-1")).build();
  env.repository<UserManagementUserRepo>()->setPrivateUser(me);
  EXPECT_EQ(illegalArgumentMessageOf([&] { InjectorClass::create<AddFriendUseCase>()->execute("me-1", unreached<int32_t>()); }),
            "You can not add yourself to your friend list.");
}

}  // namespace friends_test

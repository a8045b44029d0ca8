/*
 * Checks the value rules of the user model: builders, equality, hashes, the access helpers for
 * internal fields, and the text form of identities. Most user tests start from a builder, build a
 * user and then change internal fields through the static helper setters, because those fields are
 * set on the finished object. Several tests pin down ownership, that is, whether a call copies
 * what it is given or shares it. The answer differs by type: user builders produce independent
 * users, while the reference builder and the query keep changing one object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/conflict_user_access_helper.h"
#include "sdk/usermanagement/identity_access_helper.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/public_user.h"
#include "sdk/usermanagement/public_user_access_helper.h"
#include "sdk/usermanagement/user_reference.h"
#include "sdk/usermanagement/user_update_internal.h"
#include "sdk/usermanagement/users_query.h"

namespace tellovant::sdk::usermanagement {
namespace {

// Returns the builder and not a user, so a test can alter one field before building. It fills the
// fields that the equality test later changes through the builder; the is-app flag and the
// internal maps are left for the helpers.
PrivateUser::Builder fullPrivateUser(const std::string& userId = "u-1") {
  PrivateUser::Builder builder(userId);
  builder.setDisplayName("Ann")
      .setAvatarUrl("https://a/ann.png")
      .setIdentities({{"facebook", "fb-1"}})
      .setPublicProperties({{"color", "blue"}})
      .setPrivateProperties({{"diary", "secret"}})
      .setPassword("pw");
  return builder;
}

// One builder is used twice, and so is one property map. The first user must keep "Ann" and "blue"
// after both have changed, so neither the builder's state nor the caller's map may be shared with
// a built user.
TEST(UserModelTest, BuildersGiveEachUserItsOwnFields) {
  PropertyMap properties{{"color", "blue"}};
  PublicUser::Builder builder("u-1");
  builder.setDisplayName("Ann").setPublicProperties(properties);
  auto first = builder.build();
  properties["color"] = "red";
  builder.setDisplayName("Bob").setPublicProperties(properties);
  auto second = builder.build();

  EXPECT_EQ(first->getDisplayName(), "Ann");
  EXPECT_EQ(first->getPublicProperty("color"), "blue");
  EXPECT_EQ(second->getDisplayName(), "Bob");
  EXPECT_EQ(second->getPublicProperty("color"), "red");
  EXPECT_EQ(first->getId(), "u-1");
}

// Readers need no presence check for the maps themselves: an unset map reads as empty. A missing
// key gives an empty optional, which differs from a key stored with an empty text.
TEST(UserModelTest, UnsetMapsReadAsEmptyAndMissingKeysAsAbsent) {
  auto user = PrivateUser::Builder("u-1").build();
  EXPECT_TRUE(user->getAuthIdentities().empty());
  EXPECT_TRUE(user->getAllPublicProperties().empty());
  EXPECT_TRUE(user->getAllPrivateProperties().empty());
  EXPECT_FALSE(user->hasPublicProperty("x"));
  EXPECT_FALSE(user->getPublicProperty("x"));
  EXPECT_FALSE(user->hasPrivateProperty("x"));
  EXPECT_FALSE(user->getPrivateProperty("x"));
  EXPECT_FALSE(user->getDisplayName());

  auto full = fullPrivateUser().build();
  EXPECT_TRUE(full->hasPrivateProperty("diary"));
  EXPECT_EQ(full->getPrivateProperty("diary"), "secret");
  // Compares addresses: both getters must return a reference to the same stored map, not two equal
  // copies.
  EXPECT_EQ(&full->getIdentities(), &full->getAuthIdentities());
}

// Each mutation changes one field that takes part in equality.
TEST(UserModelTest, EveryComparedFieldBreaksEquality) {
  // The id is given to the builder's constructor, so the first row replaces the whole builder to
  // change it. The other rows call a single setter.
  const std::vector<std::pair<std::string, std::function<void(PrivateUser::Builder&)>>> builderChanges = {
      {"id", [](auto& b) { b = fullPrivateUser("u-2"); }},
      {"display name", [](auto& b) { b.setDisplayName(std::nullopt); }},
      {"avatar", [](auto& b) { b.setAvatarUrl("https://a/other.png"); }},
      {"identities", [](auto& b) { b.setIdentities({{"facebook", "fb-2"}}); }},
      {"public properties", [](auto& b) { b.setPublicProperties({}); }},
      {"private properties", [](auto& b) { b.setPrivateProperties({{"diary", "other"}}); }},
      {"password", [](auto& b) { b.setPassword("other"); }},
  };
  const auto reference = fullPrivateUser().build();
  for (const auto& [name, change] : builderChanges) {
    // A new builder in each round keeps the changes from adding up, so exactly one field differs
    // from the reference and the named row is the cause of a failure.
    auto builder = fullPrivateUser();
    change(builder);
    EXPECT_FALSE(*builder.build() == *reference) << name;
  }

  // These two fields are changed on the finished user through the helpers, so they need a table of
  // their own.
  const std::vector<std::pair<std::string, std::function<void(PrivateUser&)>>> helperChanges = {
      {"is-app", [](PrivateUser& u) { PublicUserAccessHelper::setIsApp(u, true); }},
      {"internal public properties",
       [](PrivateUser& u) { PublicUserAccessHelper::setInternalPublicProperties(u, PropertyMap{{"k", "v"}}); }},
  };
  for (const auto& [name, change] : helperChanges) {
    auto user = fullPrivateUser().build();
    change(*user);
    EXPECT_FALSE(*user == *reference) << name;
  }

  auto twin = fullPrivateUser().build();
  EXPECT_TRUE(*twin == *reference);
  // Equal users must have equal hashes, or hashed containers would fail to find them.
  EXPECT_EQ(twin->hashCode(), reference->hashCode());
  // Internal private properties are not compared.
  PrivateUserAccessHelper::setInternalPrivateProperties(*twin, PropertyMap{{"friendlist-hash", "h"}});
  EXPECT_TRUE(*twin == *reference);
}

// Only the id is set and it is the same, so the class is the one difference. Both directions are
// checked because the left operand may decide which comparison runs. Two conflict users made from
// the same private user are equal, so it is the class that separates them and not object identity.
TEST(UserModelTest, UsersOfDifferentClassesNeverCompareEqual) {
  auto publicUser = PublicUser::Builder("u-1").build();
  auto privateUser = PrivateUser::Builder("u-1").build();
  EXPECT_FALSE(*publicUser == *privateUser);
  EXPECT_FALSE(*privateUser == *publicUser);

  auto conflict = ConflictUserAccessHelper::privateUserToConflictUser(*privateUser);
  EXPECT_FALSE(*conflict == *privateUser);
  EXPECT_TRUE(*conflict == *ConflictUserAccessHelper::privateUserToConflictUser(*privateUser));
}

TEST(UserModelTest, HashesFollowTheJavaRules) {
  // "a" hashes to 97; h = 31 * h + part over display name, avatar, three empty maps (0 each), then is-app.
  auto user = PublicUser::Builder("a").build();
  // Six steps follow the id, so the sum is 97 * 31^6 = 86087857057, which leaves 188511137 in
  // 32-bit unsigned arithmetic. The flag is added last without a further multiplication, so
  // setting it raises the hash by exactly 1.
  EXPECT_EQ(user->hashCode(), 188511137u);
  PublicUserAccessHelper::setIsApp(*user, true);
  EXPECT_EQ(user->hashCode(), 188511138u);
  // A map hashes to the sum of hash(key) ^ hash(value): "k" is 107, "v" is 118.
  auto withProperty = PublicUser::Builder(std::nullopt).setPublicProperties({{"k", "v"}}).build();
  // 107 ^ 118 is 29, and 29 * 961 gives 27869. Two multiplications follow the public properties,
  // which places them second among the three maps; moving them would change the hash.
  EXPECT_EQ(withProperty->hashCode(), (107u ^ 118u) * 31u * 31u);

  // A private user hashes only its private properties and password: "pw" is 3591.
  auto privateUser = PrivateUser::Builder("a").setPassword("pw").setDisplayName("x").build();
  // 112 * 31 + 119 = 3591. The id "a" and the display name "x" add nothing, so private users that
  // differ only in those share a hash although they are not equal.
  EXPECT_EQ(privateUser->hashCode(), 3591u);
  auto withPrivate = PrivateUser::Builder("a").setPrivateProperties({{"k", "v"}}).build();
  // The private properties come before the password, so they are multiplied once: 31 * 29 = 899,
  // plus 0 for the absent password.
  EXPECT_EQ(withPrivate->hashCode(), 31u * (107u ^ 118u));
}

TEST(UserModelTest, AccessHelpersReachTheStoredInternalFields) {
  auto user = fullPrivateUser().build();
  // The helper refers to the user and keeps no copy. It is created before the setters below run
  // and still sees the values they store.
  PrivateUserAccessHelper access(*user);
  EXPECT_FALSE(access.isApp());
  EXPECT_TRUE(access.getAllInternalPrivateProperties().empty());
  EXPECT_EQ(access.getPassword(), "pw");

  PrivateUserAccessHelper::setInternalPrivateProperties(*user, PropertyMap{{"friendlist-hash", "h1"}});
  PublicUserAccessHelper::setInternalPublicProperties(*user, PropertyMap{{"badge", "gold"}});
  EXPECT_TRUE(access.hasInternalPrivateProperty("friendlist-hash"));
  EXPECT_EQ(access.getInternalPrivateProperty("friendlist-hash"), "h1");
  EXPECT_EQ(access.getInternalPublicProperty("badge"), "gold");
  EXPECT_FALSE(access.getInternalPublicProperty("none"));
  EXPECT_FALSE(user->hasPublicProperty("badge")) << "internal properties stay out of the public getters";

  // The helpers hand out the stored maps, so a change through them is the user's.
  access.getAllInternalPrivateProperties()["friendlist-hash"] = "h2";
  // Read through a second helper, so the changed value must have reached the user and not just the
  // first helper.
  EXPECT_EQ(PrivateUserAccessHelper(*user).getInternalPrivateProperty("friendlist-hash"), "h2");

  // Passing no map clears the stored one, and the getter then answers with an empty map.
  PublicUserAccessHelper::setInternalPublicProperties(*user, std::nullopt);
  EXPECT_TRUE(access.getAllInternalPublicProperties().empty());
}

// Fills all the fields the model stores, including the three that only the helpers set, so a field
// forgotten in the copy shows up as a default. A new field on the private user needs a line here
// as well.
TEST(UserModelTest, ConflictUserCopiesEveryFieldOfThePrivateUser) {
  auto user = fullPrivateUser().build();
  PrivateUserAccessHelper::setInternalPrivateProperties(*user, PropertyMap{{"friendlist-hash", "h"}});
  PublicUserAccessHelper::setInternalPublicProperties(*user, PropertyMap{{"badge", "gold"}});
  PublicUserAccessHelper::setIsApp(*user, true);

  auto conflict = ConflictUserAccessHelper::privateUserToConflictUser(*user);
  // Clears the source after copying. The conflict user still answers "h" at the end, so its map
  // cannot be shared with the source.
  PrivateUserAccessHelper::setInternalPrivateProperties(*user, std::nullopt);  // the copy keeps its own

  PrivateUserAccessHelper access(*conflict);
  EXPECT_EQ(conflict->getId(), "u-1");
  EXPECT_EQ(conflict->getDisplayName(), "Ann");
  EXPECT_EQ(conflict->getAvatarUrl(), "https://a/ann.png");
  EXPECT_EQ(conflict->getAuthIdentities(), (PropertyMap{{"facebook", "fb-1"}}));
  EXPECT_EQ(conflict->getAllPublicProperties(), (PropertyMap{{"color", "blue"}}));
  EXPECT_EQ(conflict->getAllPrivateProperties(), (PropertyMap{{"diary", "secret"}}));
  EXPECT_EQ(access.getPassword(), "pw");
  EXPECT_TRUE(access.isApp());
  EXPECT_EQ(access.getInternalPublicProperty("badge"), "gold");
  EXPECT_EQ(access.getInternalPrivateProperty("friendlist-hash"), "h");
}

// Unlike the user builders, this one fills a single object and returns it from each build(). A
// setter called after build() therefore changes the reference already handed out, as "Later"
// shows.
TEST(UserModelTest, UserReferenceBuilderHandsOutTheReferenceItFills) {
  UserReference::Builder builder("u-1");
  auto reference = builder.setAvatarUrl("https://a/1.png").build();
  builder.setDisplayName("Later");
  EXPECT_EQ(reference, builder.build());
  EXPECT_EQ(reference->getId(), "u-1");
  EXPECT_EQ(reference->getDisplayName(), "Later");
  EXPECT_EQ(reference->getAvatarUrl(), "https://a/1.png");
}

TEST(UserModelTest, UsersQueryStartsWithTheDefaultLimitAndChangesInPlace) {
  auto query = UsersQuery::usersByDisplayName("ann");
  EXPECT_EQ(query->getLimit(), 20);
  // withLimit returns the same query and not a changed copy, so everyone holding this query sees
  // the new limit.
  EXPECT_EQ(query->withLimit(5), query);
  EXPECT_EQ(query->getLimit(), 5);
  EXPECT_EQ(query->getQuery(), "ann");
}

// The setters return the update itself for chaining, which the address comparison checks. The
// given map is copied on entry, so changing the caller's map to "changed" afterwards leaves "v"
// stored.
TEST(UserModelTest, UserUpdateStartsEmptyAndCopiesTheMapsItIsGiven) {
  UserUpdateInternal update;
  EXPECT_FALSE(update.getDisplayName());
  EXPECT_FALSE(update.getMediaContent());
  EXPECT_TRUE(update.getPublicProperties().empty());
  EXPECT_TRUE(update.getPrivateInternalProperties().empty());

  PropertyMap given{{"k", "v"}};
  EXPECT_EQ(&update.withDisplayName("Ann").withPrivateInternalProperties(given), &update);
  given["k"] = "changed";
  EXPECT_EQ(update.getPrivateInternalProperties(), (PropertyMap{{"k", "v"}}));
  EXPECT_TRUE(update.getPublicInternalProperties().empty()) << "each map is its own";
  EXPECT_EQ(update.getDisplayName(), "Ann");
}

TEST(AuthIdentityTest, ProviderIdIsStoredInLowerCase) {
  // "ÄRGER" needs lowering that knows letters beyond ASCII. An absent provider stays absent and is
  // not turned into an empty text.
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
      {"MyProvider", "myprovider"}, {"ÄRGER", "ärger"}, {"", ""}, {std::nullopt, std::nullopt}};
  for (const auto& [given, stored] : cases) {
    auto identity = AuthIdentity::createCustomIdentity(given, "uid", "token");
    const IdentityAccessHelper access(*identity);
    EXPECT_EQ(access.getProviderId(), stored) << given.value_or("(absent)");
    // Only the provider id is lowered; the user id and token must arrive as they were given.
    EXPECT_EQ(access.getProviderUserId(), "uid");
    EXPECT_EQ(access.getAccessToken(), "token");
  }
}

TEST(AuthIdentityTest, TextFormNamesProviderAndUserButNeverTheToken) {
  auto facebook = AuthIdentity::createFacebookIdentity("fb-token-123");
  const IdentityAccessHelper access(*facebook);
  EXPECT_EQ(access.getProviderId(), "facebook");
  EXPECT_FALSE(access.getProviderUserId());
  // An absent user id is written as the word null, and the line stays in place, so the text has
  // the same shape for each identity.
  EXPECT_EQ(facebook->toString(), "AuthIdentity: [\nProvider Name: facebook,\nUser ID: null,\n];");

  auto custom = AuthIdentity::createCustomIdentity("Game", "player-7", "tok-xyz");
  // The text shows the stored, lower-case provider name and not the "Game" that was passed in.
  EXPECT_EQ(custom->toString(), "AuthIdentity: [\nProvider Name: game,\nUser ID: player-7,\n];");
  EXPECT_EQ(custom->toString().find("tok-xyz"), std::string::npos);
}

}  // namespace
}  // namespace tellovant::sdk::usermanagement

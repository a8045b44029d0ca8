/*
 * Checks the conversions between host-facing user objects and the core's users and updates. A core
 * user is built, given its internal properties through the access helpers, wrapped by wrapUser and
 * read back through the host getters. A host update collects changes and sharedUserUpdate turns
 * what it holds at that moment into a core update, so the tests convert again after changing it.
 * The last test covers the text form of an identity, which must leave out access tokens.
 */
#include <gtest/gtest.h>
#include <tellovant/auth_identity.h>
#include <tellovant/public_user.h>
#include <tellovant/user_update.h>

#include <memory>
#include <string>
#include <vector>

#include "ios-library/UserManagement/tellovant_user_shared.h"
#include "sdk/internal/mediaupload/media_type.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/public_user_access_helper.h"
#include "tests/support/sample_images.h"

namespace public_user_model_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::usermanagement::PrivateUser;
using sdk::usermanagement::PrivateUserAccessHelper;
using sdk::usermanagement::PublicUserAccessHelper;

const std::vector<uint8_t> kPng = test_support::samplePng(7);

TEST(PublicUserModelTest, AUserAnswersFromTheCoreUserItWraps) {
  // Each property map gets its own key, so a getter that reads the wrong map finds nothing or the
  // wrong entry.
  auto core = PrivateUser::Builder("42")
                  .setDisplayName("Ann")
                  .setAvatarUrl("https://cdn.example/a.png")
                  .setIdentities({{"facebook", "fb-42"}})
                  .setPublicProperties({{"city", "Oslo"}})
                  .setPrivateProperties({{"diet", "vegan"}})
                  .build();
  // The internal properties and the app flag are written to the finished core user through the
  // access helpers, before it is wrapped.
  PublicUserAccessHelper::setInternalPublicProperties(*core, {{{"level", "7"}}});
  PrivateUserAccessHelper::setInternalPrivateProperties(*core, {{{"coins", "30"}}});
  PublicUserAccessHelper::setIsApp(*core, true);
  const auto user = wrapUser<TellovantPrivateUser>(core);

  EXPECT_EQ(user->userId(), "42");
  EXPECT_EQ(user->displayName(), "Ann");
  EXPECT_EQ(user->avatarUrl(), "https://cdn.example/a.png");
  EXPECT_EQ(user->authIdentities(), (TellovantDictionary{{"facebook", "fb-42"}}));
  EXPECT_EQ(user->publicPropertyForKey("city"), "Oslo");
  // "diet" exists, but only as a private property, so the public getter has to answer nullopt.
  EXPECT_EQ(user->publicPropertyForKey("diet"), std::nullopt);
  EXPECT_EQ(user->allPrivateProperties(), (TellovantDictionary{{"diet", "vegan"}}));
  EXPECT_TRUE(user->isApp());
  EXPECT_TRUE(TellovantPublicUserAccessHelper::isApp(*user));
  EXPECT_EQ(TellovantPublicUserAccessHelper::allInternalPublicProperties(*user), (TellovantDictionary{{"level", "7"}}));
  EXPECT_EQ(TellovantPrivateUserAccessHelper::allInternalPrivateProperties(*user),
            (TellovantDictionary{{"coins", "30"}}));
  // The internal private properties are the private ones, not the public ones.
  EXPECT_TRUE(user->hasInternalPrivatePropertyForKey("coins"));
  EXPECT_FALSE(user->hasInternalPrivatePropertyForKey("level"));
  EXPECT_EQ(user->privateInternalPropertyForKey("coins"), "30");
  EXPECT_EQ(user->publicInternalPropertyForKey("level"), "7");
  // Unwrapping gives back the same core object, compared by pointer, and not a copy of it.
  EXPECT_EQ(sharedUser(*user), core);
}

TEST(PublicUserModelTest, AnUpdateBuildsTheCoreUpdateWithTheLastOfImageAndUrl) {
  TellovantUserUpdate update;
  update.setDisplayName("Bo");
  // A removal followed by a new value for the same key leaves only the value: "city" ends as Rome.
  update.removePublicPropertyForKey("city");
  update.setPublicPropertyValue("Rome", "city");
  // A removal travels to the core as an empty text under its key, seen below as {"diet", ""}, so
  // the key must not be dropped from the map.
  update.removePrivatePropertyForKey("diet");
  update.setInternalPublicPropertyValue("1", "badge");
  update.setAvatar(Image::imageWithData(kPng));
  // The URL set after the image replaces it, so the core update carries no media content.
  update.setAvatarUrl("https://cdn.example/b.png");
  auto shared = sharedUserUpdate(update);
  EXPECT_EQ(shared->getDisplayName(), "Bo");
  EXPECT_EQ(shared->getAvatarUrl(), "https://cdn.example/b.png");
  EXPECT_EQ(shared->getMediaContent(), nullptr);
  EXPECT_EQ(shared->getPublicProperties(), (sdk::usermanagement::PropertyMap{{"city", "Rome"}}));
  EXPECT_EQ(shared->getPrivateProperties(), (sdk::usermanagement::PropertyMap{{"diet", ""}}));
  EXPECT_EQ(shared->getPublicInternalProperties(), (sdk::usermanagement::PropertyMap{{"badge", "1"}}));

  // The reverse order: the image now clears the URL that the first conversion still carried.
  update.setAvatar(Image::imageWithData(kPng));
  shared = sharedUserUpdate(update);
  EXPECT_EQ(shared->getAvatarUrl(), std::nullopt);
  // An ASSERT, because the next lines dereference the pointer and must not run when it is null.
  ASSERT_NE(shared->getMediaContent(), nullptr);
  EXPECT_EQ(shared->getMediaContent()->getMediaType(), sdk::internal::mediaupload::MediaType::IMAGE);
  EXPECT_EQ(shared->getMediaContent()->getContent(), kPng);

  // An untouched update yields empty maps, no media and nullopt for the name, so nothing in it
  // looks like a change to an empty value.
  const auto empty = sharedUserUpdate(TellovantUserUpdate());
  EXPECT_TRUE(empty->getPublicProperties().empty());
  EXPECT_TRUE(empty->getPrivateInternalProperties().empty());
  EXPECT_EQ(empty->getMediaContent(), nullptr);
  EXPECT_EQ(empty->getDisplayName(), std::nullopt);
}

TEST(PublicUserModelTest, AnIdentitysTextNeverShowsItsToken) {
  const auto identity = TellovantAuthIdentity::customIdentityForProvider("GameCenter", "gc-7", "s3cr3t-token");
  // The provider was given as "GameCenter" and appears in lower case, so a search for the spelling
  // passed in would miss it.
  EXPECT_NE(identity->description().find("gamecenter"), std::string::npos) << identity->description();
  EXPECT_NE(identity->description().find("gc-7"), std::string::npos);
  EXPECT_EQ(identity->description().find("s3cr3t-token"), std::string::npos);
  // The factory for Facebook takes only a token, and its text must leave that out as well.
  EXPECT_EQ(TellovantAuthIdentity::facebookIdentityWithAccessToken("fb-token")->description().find("fb-token"),
            std::string::npos);
}

}  // namespace public_user_model_test

/*
 * Checks the conversion between the generated thrifty wire records and the SDK's user management
 * model, in both directions. Replies, users, references and identities go from wire to model,
 * where absent fields either get a default, stay absent or cause a refusal. Requests, session
 * properties, identities, updates and queries go from model to wire, where it matters whether a
 * field is absent or present but empty. The converter is called through static overloads, so each
 * test builds an input record, converts it and reads the result. Two small builders supply the
 * valid reply and the identities that the tests then vary.
 */
#include "sdk/usermanagement/thrifty_user_management_converter.h"

#include <gtest/gtest.h>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/public_user_access_helper.h"
#include "tests/support/fake_super_properties.h"

namespace tellovant::sdk::usermanagement {
namespace {

namespace thrifty = internal::generated::thrifty;
using internal::core::MediaUploadSettings;
using internal::core::OperationSystem;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;

// Builds a reply that converts without error while leaving out server time, upload settings and
// platform properties. The user and application info must be there, since the converter throws
// without them. Both are optional members, so each is given an empty record before its fields are
// reached through the arrow.
thrifty::THSdkAuthResponse reply() {
  thrifty::THSdkAuthResponse response;
  response.sessionId = "s-1";
  response.user = thrifty::THPrivateUser();
  response.user->id = "u-1";
  response.applicationInfo = thrifty::THApplicationInfo();
  response.applicationInfo->name = "App";
  // Application properties travel as text, so the number is written as "4" and turned into an
  // integer only when it is read.
  response.applicationInfo->properties = std::unordered_map<std::string, std::string>{{"retry_count", "4"}};
  return response;
}

TEST(ThriftyUserManagementConverterTest, AuthReplyDefaultsWhereTheServerSentNothing) {
  auto converted = ThriftyUserManagementConverter::convert(reply());
  EXPECT_EQ(converted->getSessionId(), "s-1");
  EXPECT_EQ(converted->getServerTime(), 0);
  EXPECT_EQ(converted->getApplicationInfo()->getAppName(), "App");
  // The fallback passed here is 0, so getting 4 proves that the property was found and parsed.
  EXPECT_EQ(converted->getApplicationInfo()->getIntProperty("retry_count", 0), 4);
  const auto& upload = *converted->getMediaUploadSettings();
  // The default limit is 10 * 1024 * 1024 and the default chunk size is 500 * 1024. Media settings
  // exist even though the reply carried no upload field, which is why the pointer can be
  // dereferenced above.
  EXPECT_EQ(upload.getUploadFileSizeLimit(), 10485760);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI), 512000);
}

// Defaults apply to each chunk size separately. The record is present with Wi-Fi and 3G set, yet
// LTE, which it leaves out, still falls back to 512000 and not to zero or a neighbour's value.
TEST(ThriftyUserManagementConverterTest, AuthReplyCarriesTimeLimitAndChunkSizes) {
  auto response = reply();
  response.serverTime = 1700000000;
  response.uploadEndpoint = "https://upload";
  response.uploadFileSizeLimit = 2048;
  response.uploadChunkSize = thrifty::THUploadChunkSize();
  response.uploadChunkSize->wifi = 1000;
  // The wire field named tg supplies the value read as UPLOAD_SIZE_3G below.
  response.uploadChunkSize->tg = 300;
  auto converted = ThriftyUserManagementConverter::convert(response);
  EXPECT_EQ(converted->getServerTime(), 1700000000);
  const auto& upload = *converted->getMediaUploadSettings();
  EXPECT_EQ(upload.getUploadUrl(), "https://upload");
  EXPECT_EQ(upload.getUploadFileSizeLimit(), 2048);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI), 1000);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_3G), 300);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_LTE), 512000);
}

// Each case removes one part from an otherwise valid reply, so the exception can come only from
// that part. The type matters too: it is NullPointerException here, whereas an unknown runtime
// name gives IllegalArgumentException.
TEST(ThriftyUserManagementConverterTest, AuthReplyWithoutUserOrApplicationInfoIsRefused) {
  auto noUser = reply();
  noUser.user.reset();
  EXPECT_THROW(ThriftyUserManagementConverter::convert(noUser), NullPointerException);
  auto noInfo = reply();
  noInfo.applicationInfo.reset();
  EXPECT_THROW(ThriftyUserManagementConverter::convert(noInfo), NullPointerException);
}

TEST(ThriftyUserManagementConverterTest, RequestCarriesCredentialsAndSessionProperties) {
  auto properties = std::make_shared<test_support::FakeSuperProperties>();
  AuthRequest request;
  request.setAppId(std::string("app"));
  request.setUserId(std::string("u"));
  request.setPassword(std::string("p"));
  // The request holds the super properties as an object; the converter has to translate them into
  // the nested sessionProperties record.
  request.setSuperProperties(properties);
  auto wire = ThriftyUserManagementConverter::convert(request);
  EXPECT_EQ(wire.appId, "app");
  EXPECT_EQ(wire.userId, "u");
  EXPECT_EQ(wire.password, "p");
  ASSERT_TRUE(wire.sessionProperties);
  // Compared with the fake's own field and not with a literal. The three expectations after it do
  // use literals and so depend on the fake's default values.
  EXPECT_EQ(wire.sessionProperties->appName, properties->appName);
  EXPECT_EQ(wire.sessionProperties->sdkRuntime, thrifty::THSdkRuntime::NATIVE);
  EXPECT_EQ(wire.sessionProperties->deviceOs, thrifty::THDeviceOs::IOS);
  EXPECT_EQ(wire.sessionProperties->deviceJailbroken, false);
  EXPECT_FALSE(wire.sessionProperties->appId);  // never sent
  // A one-letter password could turn up anywhere in the text, so the search is for "=p,", the
  // shape an unmasked field value would have.
  EXPECT_EQ(wire.toString().find("=p,"), std::string::npos) << "the password is masked in the text form";
}

TEST(ThriftyUserManagementConverterTest, SessionPropertiesRules) {
  test_support::FakeSuperProperties properties;
  properties.operatingSystem = OperationSystem::TEST_ENV;
  // The test environment has no counterpart on the wire. The field is left absent and the
  // conversion still succeeds, unlike an unknown runtime name, which is refused.
  EXPECT_FALSE(ThriftyUserManagementConverter::convert(properties).deviceOs);
  // Runtime names are read in any letter case, as the Unity check of the UI-thread handler reads them.
  const std::pair<const char*, thrifty::THSdkRuntime> runtimes[] = {{"Unity", thrifty::THSdkRuntime::UNITY},
                                                                    {"unity", thrifty::THSdkRuntime::UNITY},
                                                                    {"native", thrifty::THSdkRuntime::NATIVE},
                                                                    {"CorDova", thrifty::THSdkRuntime::CORDOVA}};
  for (const auto& [text, runtime] : runtimes) {
    properties.sdkRuntime = text;
    EXPECT_EQ(ThriftyUserManagementConverter::convert(properties).sdkRuntime, runtime) << text;
  }
  // Names are neither trimmed nor given a default: "Unity " with its trailing space is refused
  // just like an unknown name.
  for (const char* other : {"Unity ", "Flutter", ""}) {
    properties.sdkRuntime = other;
    try {
      ThriftyUserManagementConverter::convert(properties);
      // Reached only if the conversion did not throw. It records the failure and lets the loop go
      // on to the remaining names.
      ADD_FAILURE() << "accepted " << other;
    } catch (const IllegalArgumentException& error) {
      // The exception's message is the refused name itself with nothing added, so the trailing
      // space must survive in it.
      EXPECT_EQ(error.message(), other);
    }
  }
  EXPECT_EQ(ThriftyUserManagementConverter::convert(OperationSystem::ANDROID), thrifty::THDeviceOs::ANDROID);
}

// The token is filled in on each record to show that it does not matter: the converted map has
// room only for provider and provider id.
thrifty::THIdentity wireIdentity(std::string provider, std::optional<std::string> providerId) {
  thrifty::THIdentity identity;
  identity.provider = std::move(provider);
  identity.providerId = std::move(providerId);
  identity.accessToken = "never-read";
  return identity;
}

// The push configuration exists on every converted reply, even when the server sent no platform
// properties. A missing status counts as disabled, but a sender id that came along is kept either
// way.
TEST(ThriftyUserManagementConverterTest, AuthReplyCarriesTheUserAndThePushConfiguration) {
  struct Case {
    const char* name;
    std::optional<thrifty::THAppPlatformProperties> platform;
    bool enabled;
    std::optional<std::string> senderId;
  };
  thrifty::THAppPlatformProperties withoutStatus;
  withoutStatus.pushNotificationsSenderId = "sender-1";
  thrifty::THAppPlatformProperties enabled;
  enabled.pushNotificationsStatus = true;
  thrifty::THAppPlatformProperties disabled;
  disabled.pushNotificationsStatus = false;
  disabled.pushNotificationsSenderId = "sender-2";
  // The absent sender takes two forms. Without platform properties it becomes an empty text; with
  // platform properties that lack a sender it stays absent. Code that tests only for presence will
  // treat these two differently.
  const std::vector<Case> cases = {
      {"no platform properties", std::nullopt, false, std::string()},
      {"no status", withoutStatus, false, "sender-1"},
      {"enabled without sender", enabled, true, std::nullopt},
      {"disabled", disabled, false, "sender-2"},
  };
  for (const auto& c : cases) {
    auto response = reply();
    response.appPlatformProperties = c.platform;
    auto converted = ThriftyUserManagementConverter::convert(response);
    // ASSERT ends the test here on null, because the next lines dereference the configuration.
    ASSERT_TRUE(converted->getPushNotificationsConfigs()) << c.name;
    EXPECT_EQ(converted->getPushNotificationsConfigs()->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(converted->getPushNotificationsConfigs()->getSenderId(), c.senderId) << c.name;
    ASSERT_TRUE(converted->getPrivateUser()) << c.name;
    EXPECT_EQ(converted->getPrivateUser()->getId(), "u-1") << c.name;
  }
}

// Fills a whole wire user and reads it back, then converts an empty one. The password and the
// internal maps are read through the access helper, apart from the user's ordinary getters.
TEST(ThriftyUserManagementConverterTest, PrivateUserTakesEveryFieldItKnows) {
  thrifty::THPrivateUser wire;
  wire.id = "u-1";
  wire.password = "pw";
  wire.displayName = "Ann";
  wire.avatarUrl = "https://a/ann.png";
  wire.publicProperties = PropertyMap{{"color", "blue"}};
  wire.privateProperties = PropertyMap{{"diary", "secret"}};
  wire.internalPublicProperties = PropertyMap{{"badge", "gold"}};
  wire.internalPrivateProperties = PropertyMap{{"friendlist-hash", "h"}};
  // The list becomes a map keyed by provider, so two records for one provider cannot both survive.
  // Going through in order, "fb-2" overwrites "fb-1", and the game record between them is
  // unaffected.
  wire.identities = std::vector{wireIdentity("facebook", "fb-1"), wireIdentity("game", "p-7"),
                                wireIdentity("facebook", "fb-2")};
  wire.installDate = "2026-01-01";

  auto user = ThriftyUserManagementConverter::convert(wire);
  PrivateUserAccessHelper access(*user);
  EXPECT_EQ(user->getId(), "u-1");
  EXPECT_EQ(access.getPassword(), "pw");
  EXPECT_EQ(user->getDisplayName(), "Ann");
  EXPECT_EQ(user->getAvatarUrl(), "https://a/ann.png");
  EXPECT_EQ(user->getAllPublicProperties(), (PropertyMap{{"color", "blue"}}));
  EXPECT_EQ(user->getAllPrivateProperties(), (PropertyMap{{"diary", "secret"}}));
  EXPECT_EQ(access.getAllInternalPublicProperties(), (PropertyMap{{"badge", "gold"}}));
  EXPECT_EQ(access.getAllInternalPrivateProperties(), (PropertyMap{{"friendlist-hash", "h"}}));
  EXPECT_EQ(user->getAuthIdentities(), (PropertyMap{{"facebook", "fb-2"}, {"game", "p-7"}}))
      << "a later record of the same provider wins";
  EXPECT_FALSE(access.isApp());

  // A record with nothing set is accepted. The id stays absent and the maps read as empty, so
  // callers can go through them without checking for presence.
  const auto empty = ThriftyUserManagementConverter::convert(thrifty::THPrivateUser());
  EXPECT_FALSE(empty->getId());
  EXPECT_TRUE(empty->getAuthIdentities().empty());
  EXPECT_TRUE(empty->getAllPrivateProperties().empty());
  EXPECT_TRUE(PrivateUserAccessHelper(*empty).getAllInternalPrivateProperties().empty());
}

TEST(ThriftyUserManagementConverterTest, PublicUserAndReference) {
  thrifty::THPublicUser wire;
  wire.id = "u-2";
  wire.displayName = "Bob";
  wire.avatarUrl = "https://a/bob.png";
  wire.identities = std::vector{wireIdentity("game", "p-9")};
  wire.publicProperties = PropertyMap{{"level", "3"}};
  wire.internalPublicProperties = PropertyMap{{"badge", "silver"}};
  wire.reinstall = true;

  auto user = ThriftyUserManagementConverter::convert(wire);
  // typeid compares the exact class, so returning a subclass of PublicUser would fail even though
  // the getters below would still work.
  EXPECT_EQ(typeid(*user), typeid(PublicUser));
  EXPECT_EQ(user->getId(), "u-2");
  EXPECT_EQ(user->getDisplayName(), "Bob");
  EXPECT_EQ(user->getAvatarUrl(), "https://a/bob.png");
  EXPECT_EQ(user->getAuthIdentities(), (PropertyMap{{"game", "p-9"}}));
  EXPECT_EQ(user->getAllPublicProperties(), (PropertyMap{{"level", "3"}}));
  EXPECT_EQ(PublicUserAccessHelper(*user).getInternalPublicProperty("badge"), "silver");
  EXPECT_FALSE(PublicUserAccessHelper(*user).isApp());

  thrifty::THUserReference reference;
  reference.id = "u-3";
  reference.avatarUrl = "https://a/3.png";
  auto converted = ThriftyUserManagementConverter::convert(reference);
  EXPECT_EQ(converted->getId(), "u-3");
  EXPECT_EQ(converted->getAvatarUrl(), "https://a/3.png");
  // A missing display name stays absent and is not replaced by the id or an empty text.
  EXPECT_FALSE(converted->getDisplayName());
}

TEST(ThriftyUserManagementConverterTest, IdentityListEdges) {
  // An absent list gives an empty map, just as a list without records would.
  EXPECT_TRUE(ThriftyUserManagementConverter::convert(std::optional<std::vector<thrifty::THIdentity>>()).empty());
  // A Facebook identity may come without the user's id there; the provider still counts.
  thrifty::THIdentity noProvider;
  // Only the provider id is set. Without a provider there is no key to store it under, so the
  // record is dropped and "orphan" must not appear in the map.
  noProvider.providerId = "orphan";
  const auto map = ThriftyUserManagementConverter::convert(
      std::optional(std::vector{wireIdentity("facebook", std::nullopt), noProvider}));
  // The absent provider id becomes an empty text, because the map's values cannot be absent.
  // Dropping the entry instead would lose the fact that the provider is linked.
  EXPECT_EQ(map, (PropertyMap{{"facebook", ""}}));
}

// These records travel from the SDK to the server. The same update object is converted twice,
// first nearly empty and then filled, to show which fields are sent in each state.
TEST(ThriftyUserManagementConverterTest, RequestSideUserRecords) {
  auto wire = ThriftyUserManagementConverter::convert(*AuthIdentity::createFacebookIdentity("fb-token"));
  EXPECT_EQ(wire.provider, "facebook");
  EXPECT_FALSE(wire.providerId);
  EXPECT_EQ(wire.accessToken, "fb-token");
  EXPECT_EQ(wire.toString().find("fb-token"), std::string::npos) << "the token is masked in the text form";

  UserUpdateInternal update;
  // The update carries image data but no avatar URL. The converter does not derive a URL from the
  // image, so avatarUrl stays absent.
  update.withDisplayName("Ann").withMediaContent(
      internal::mediaupload::MediaContent::withImageData(std::vector<uint8_t>{1, 2}));
  auto user = ThriftyUserManagementConverter::convert(update);
  EXPECT_EQ(user.displayName, "Ann");
  EXPECT_FALSE(user.avatarUrl) << "an absent avatar URL is not sent";
  // Untouched property maps are sent as present but empty. An absent optional would not equal an
  // empty map, so this also fails if the converter starts leaving them out.
  EXPECT_EQ(user.publicProperties, PropertyMap());
  EXPECT_EQ(user.privateProperties, PropertyMap());
  EXPECT_EQ(user.internalPublicProperties, PropertyMap());
  EXPECT_EQ(user.internalPrivateProperties, PropertyMap());
  // An update says nothing about the id, password, identities or install data, so none of these
  // may be set on the wire record.
  EXPECT_FALSE(user.id || user.password || user.identities || user.installDate || user.installProvider);

  // The update is changed in place and keeps its display name and media content from above. Each
  // map gets a different key, so two maps swapped by the converter would be noticed.
  update.withAvatarUrl("https://a/new.png")
      .withPublicProperties({{"a", "1"}})
      .withPrivateProperties({{"b", "2"}})
      .withPublicInternalProperties({{"c", "3"}})
      .withPrivateInternalProperties({{"friendlist-hash", "h"}});
  user = ThriftyUserManagementConverter::convert(update);
  EXPECT_EQ(user.avatarUrl, "https://a/new.png");
  EXPECT_EQ(user.publicProperties, (PropertyMap{{"a", "1"}}));
  EXPECT_EQ(user.privateProperties, (PropertyMap{{"b", "2"}}));
  EXPECT_EQ(user.internalPublicProperties, (PropertyMap{{"c", "3"}}));
  EXPECT_EQ(user.internalPrivateProperties, (PropertyMap{{"friendlist-hash", "h"}}));

  auto query = ThriftyUserManagementConverter::convert(*UsersQuery::usersByDisplayName("ann"));
  EXPECT_EQ(query.name, "ann");
  // No limit was set on the query, so the query's own default of 20 is what is sent.
  EXPECT_EQ(query.limit, 20);
}

}  // namespace
}  // namespace tellovant::sdk::usermanagement

/*
 * Checks the translation between the API's wire records and the SDK's own types, in both
 * directions. Channel lists, contents, invite links, token answers and referred users come in from
 * the server, while the device fingerprint and the referrer data go out to it. The tests fill a
 * record by hand, convert it and read the result, often removing or changing one field and
 * converting again, so the order of steps inside a test matters. Missing required parts end in an
 * exception whose message is compared, and optional ones become a default or stay absent.
 */
#include "sdk/invites/thrifty_invites_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/invites/invite_channel_access_helper.h"
#include "tests/sdk/invites/invites_test_support.h"

namespace tellovant::sdk::invites {
namespace {

namespace thrifty = internal::generated::thrifty;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using TextMap = std::unordered_map<std::string, std::string>;

template <class F>
std::optional<std::string> illegalArgumentMessage(F&& f) {
  try {
    f();
  } catch (const IllegalArgumentException& error) {
    return error.message().value_or("<none>");
  }
  ADD_FAILURE() << "no IllegalArgumentException";
  return std::nullopt;
}

// The smallest provider the tests start from. Properties and content are present though empty,
// because conversion refuses a record without them. The enabled flag and the display order stay
// unset so that their defaults can be seen.
thrifty::THInviteProvider provider() {
  thrifty::THInviteProvider record;
  record.providerId = "email";
  record.name = TextMap{{"en", "E-mail"}};
  record.properties = thrifty::THInviteProperties();
  record.inviteContent = thrifty::THInviteContent();
  return record;
}

TEST(ThriftyInvitesConverterTest, TheChannelListNeedsItsDefaultContentFirstAndThenAProvidersList) {
  thrifty::THInviteProviders reply;
  reply.defaultInviteContent = thrifty::THInviteContent();
  reply.providers = std::vector<thrifty::THInviteProvider>{};
  // An empty list of providers is a valid answer and gives no channels. Only an absent list is
  // refused, although the message calls it empty.
  EXPECT_TRUE(ThriftyInvitesConverter::convert(reply)->getInviteChannels().empty());

  reply.providers.reset();
  EXPECT_EQ(illegalArgumentMessage([&] { ThriftyInvitesConverter::convert(reply); }),
            "Unexpected response from the API. Providers list is empty");
  // Both parts are missing now, and the message names the content, so the default content is
  // checked before the list.
  reply.defaultInviteContent.reset();
  EXPECT_EQ(illegalArgumentMessage([&] { ThriftyInvitesConverter::convert(reply); }),
            "Can not convert null THInviteContent.");
  // A filled list doesn't make up for the missing default content.
  reply.providers = std::vector<thrifty::THInviteProvider>{provider()};
  EXPECT_EQ(illegalArgumentMessage([&] { ThriftyInvitesConverter::convert(reply); }),
            "Can not convert null THInviteContent.");
}

TEST(ThriftyInvitesConverterTest, AChannelCarriesTheServersValuesWithDefaultsForAbsentOnes) {
  auto record = provider();
  record.iconUrl = "https://icon";
  record.properties->packageName = "com.mail";
  record.properties->urlScheme = "mail://[APP_INVITE_TEXT]";
  // The fields are given in an unusual order on purpose, since the converted list must keep the
  // order of the server.
  record.properties->availableFields = std::vector<thrifty::THAvailableField>{thrifty::THAvailableField::ExtraVideo,
                                                                              thrifty::THAvailableField::ExtraSubject};
  record.inviteContent->imageUrl = "https://img";
  testing::CurrentLanguage language;
  auto channel = ThriftyInvitesConverter::convert(record);
  EXPECT_EQ(channel->getChannelId(), "email");
  EXPECT_EQ(channel->getChannelName(), "E-mail");
  EXPECT_EQ(channel->getIconImageUrl(), "https://icon");
  // The server sent neither a flag nor an order. A channel without a flag counts as disabled, and
  // one without an order gets 0.
  EXPECT_FALSE(channel->isEnabled());
  EXPECT_EQ(channel->getDisplayOrder(), 0);
  const auto properties = InviteChannelAccessHelper::getInviteProperties(channel);
  EXPECT_EQ(properties->getPackageName(), "com.mail");
  EXPECT_EQ(properties->getUrlScheme(), "mail://[APP_INVITE_TEXT]");
  EXPECT_EQ(properties->getAvailableFields(),
            (std::vector<AvailableField>{AvailableField::EXTRA_VIDEO, AvailableField::EXTRA_SUBJECT}));
  EXPECT_EQ(InviteChannelAccessHelper::getInviteContent(channel)->getImageUrl(), "https://img");

  record.enabled = true;
  record.displayOrder = 7;
  record.name.reset();
  channel = ThriftyInvitesConverter::convert(record);
  EXPECT_TRUE(channel->isEnabled());
  EXPECT_EQ(channel->getDisplayOrder(), 7);
  // A provider without a name still converts. The error appears only when the name is read, so one
  // nameless channel doesn't spoil the conversion of a whole list.
  EXPECT_THROW(channel->getChannelName(), NullPointerException);  // a name without a map

  // With both parts gone the message names the properties, so they are checked before the content.
  record.properties.reset();
  record.inviteContent.reset();
  EXPECT_EQ(illegalArgumentMessage([&] { ThriftyInvitesConverter::convert(record); }),
            "Can not convert null THInviteProperties.");
  // The cast makes an enum value that the converter doesn't know. It is refused with an exception
  // that has no message.
  EXPECT_EQ(illegalArgumentMessage([] { ThriftyInvitesConverter::convert(static_cast<thrifty::THAvailableField>(9)); }),
            "<none>");
}

// A text is dropped only when each of its values is blank. One usable value keeps the whole map,
// including the blank entries, so the subject retains its "de" entry of two spaces.
TEST(ThriftyInvitesConverterTest, ContentKeepsTextsWithAnyNonBlankValueAndUrlsThatAreNotBlank) {
  thrifty::THInviteContent record;
  record.text = TextMap{{"en", " "}, {"de", ""}};
  record.subject = TextMap{{"en", "Hi"}, {"de", "  "}};
  record.imageUrl = "  ";
  record.gifUrl = "https://gif ";
  record.videoUrl = "";
  const auto content = ThriftyInvitesConverter::convert(record);
  EXPECT_EQ(content->getText(), nullptr);
  ASSERT_NE(content->getSubject(), nullptr);
  EXPECT_EQ(*content->getSubject()->getLocalizationMap(), (TextMap{{"en", "Hi"}, {"de", "  "}}));
  EXPECT_EQ(content->getImageUrl(), std::nullopt);
  // Blankness decides only whether a URL is kept. A kept one isn't trimmed, so the trailing space
  // survives.
  EXPECT_EQ(content->getGifUrl(), "https://gif ");
  EXPECT_EQ(content->getVideoUrl(), std::nullopt);
  EXPECT_FALSE(content->getImage().has_value());
}

TEST(ThriftyInvitesConverterTest, InviteLinksKeepTheirAbsentFields) {
  thrifty::THCreateTokenResponse response;
  response.url = "https://inv/abc";
  const auto link = ThriftyInvitesConverter::convert(response);
  EXPECT_EQ(link->getInviteUrl(), "https://inv/abc");
  // An absent token stays absent and does not fail the conversion, so code that uses the link has
  // to allow for that.
  EXPECT_EQ(link->getInviteToken(), std::nullopt);
}

// A device with fixed values, apart from the density, which the test chooses to see how fractions
// are written. The negative width shows that the sign is carried into the text.
class FixedFingerprint final : public internal::core::Fingerprint {
 public:
  explicit FixedFingerprint(float density) : density_(density) {}
  int32_t getScreenHeight() override { return 640; }
  int32_t getScreenWidth() override { return -320; }
  float getDensity() override { return density_; }
  std::string getOperatingSystemName() override { return "iOS"; }
  std::string getOperatingSystemVersion() override { return "16.4"; }
  std::string getDeviceBrand() override { return "Apple"; }
  std::string getDeviceModel() override { return "iPhone15,2"; }

 private:
  float density_;
};

TEST(ThriftyInvitesConverterTest, TheFingerprintIsSentAsTexts) {
  const auto record = ThriftyInvitesConverter::convert(std::make_shared<FixedFingerprint>(3.0F));
  // A whole density keeps its decimal, so 3 is written "3.0" and not "3".
  EXPECT_EQ(record.devicePixelRatio, "3.0");
  EXPECT_EQ(record.screenHeight, "640");
  EXPECT_EQ(record.screenWidth, "-320");
  EXPECT_EQ(record.osName, "iOS");
  EXPECT_EQ(record.osVersion, "16.4");
  EXPECT_EQ(record.deviceBrand, "Apple");
  EXPECT_EQ(record.deviceModel, "iPhone15,2");
  // The fingerprint has no source for these two fields, so they are left unset.
  EXPECT_FALSE(record.userAgent || record.ip);
  EXPECT_EQ(ThriftyInvitesConverter::convert(std::make_shared<FixedFingerprint>(1.5F)).devicePixelRatio, "1.5");
  // The typed null selects the fingerprint overload of convert().
  EXPECT_THROW(ThriftyInvitesConverter::convert(std::shared_ptr<internal::core::Fingerprint>()), NullPointerException);
}

TEST(ThriftyInvitesConverterTest, ReferrersMapToWireSourcesAndKeysByExactName) {
  const ThriftyInvitesConverter::ReferrerData data{
      {ReferrerSource::DEEP_LINK, {{"Url", "https://app/?tello_vant_id=t"}}},
      {ReferrerSource::GOOGLE_PLAY, {{"InstallBeginTimestamp", "1"}, {"ReferrerClickTimestamp", "2"}}},
      {ReferrerSource::FACEBOOK, {{"Value", "fb"}}}};
  const auto wire = ThriftyInvitesConverter::convert(data);
  EXPECT_EQ(wire.at(thrifty::THAppOpenSource::DeepLink).at(thrifty::THAppOpenKey::Url), "https://app/?tello_vant_id=t");
  // Both timestamps survive, so their names map to two different wire keys. If they shared one,
  // the map would hold a single entry.
  EXPECT_EQ(wire.at(thrifty::THAppOpenSource::Google).size(), 2u);
  EXPECT_EQ(wire.at(thrifty::THAppOpenSource::Facebook).at(thrifty::THAppOpenKey::Value), "fb");

  const ThriftyInvitesConverter::ReferrerData lowerCase{{ReferrerSource::DEEP_LINK, {{"url", "x"}}}};
  // Key names are case-sensitive: "Url" is known and "url" is not. The refused name is the whole
  // message.
  EXPECT_EQ(illegalArgumentMessage([&] { ThriftyInvitesConverter::convert(lowerCase); }), "url");
}

// Fills only the link parameters, so whatever the converter finds must have come from them.
thrifty::THTokenInfo tokenInfo(TextMap linkParams) {
  thrifty::THTokenInfo info;
  info.linkParams = std::move(linkParams);
  return info;
}

// Referral data is read from the "$" entries of the link parameters, not from the record's fields
// of similar meaning. The flags are true only for the word "true" in upper or lower case, so
// "TRUE" counts while "yes" and "1" do not.
TEST(ThriftyInvitesConverterTest, ReferralDataComesFromTheDollarKeysOfTheLinkParameters) {
  const auto bare = ThriftyInvitesConverter::convert(tokenInfo({{"$token", "t1"}}));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getToken(), "t1");
  EXPECT_FALSE(bare->getReferrerUserId().has_value());
  EXPECT_FALSE(bare->getReferrerChannelId().has_value());  // absent, not the text "null"
  EXPECT_FALSE(bare->isFirstMatch() || bare->isGuaranteedMatch() || bare->isReinstall() || bare->isFirstMatchLink());
  EXPECT_EQ(bare->getReferralLinkParams(), (TextMap{{"$token", "t1"}}));
  EXPECT_TRUE(bare->getOriginalReferralLinkParams().empty());

  auto full = tokenInfo({{"$token", "t2"},
                         {"$referrer_user_guid", "u-1"},
                         {"$channel", "sms"},
                         {"$first_match", "TRUE"},
                         {"$guaranteed_match", "true"},
                         {"$reinstall", "yes"},
                         {"$first_match_link", "1"},
                         {"campaign", "spring"}});
  // These two fields contradict the link parameters on purpose. The results below follow the
  // parameters: the referrer is "u-1" and the first match is true.
  full.referrerUserId = "not read";
  full.firstMatch = false;
  full.originalData = TextMap{{"campaign", "winter"}};
  const auto data = ThriftyInvitesConverter::convert(full);
  EXPECT_EQ(data->getReferrerUserId(), "u-1");
  EXPECT_EQ(data->getReferrerChannelId(), "sms");
  EXPECT_TRUE(data->isFirstMatch());
  EXPECT_TRUE(data->isGuaranteedMatch());
  EXPECT_FALSE(data->isReinstall());
  EXPECT_FALSE(data->isFirstMatchLink());
  // The entries that were read stay in the map. Seven "$" keys and "campaign" make eight.
  EXPECT_EQ(data->getReferralLinkParams().size(), 8u);
  EXPECT_EQ(data->getOriginalReferralLinkParams(), (TextMap{{"campaign", "winter"}}));
}

// Null is the answer for "no referral", so callers must check for it. Neither the record's own
// token field nor a "token" key without the dollar sign counts as one.
TEST(ThriftyInvitesConverterTest, AnAnswerWithoutADollarTokenIsNoReferral) {
  thrifty::THTokenInfo ownTokenOnly;
  ownTokenOnly.token = "t1";
  EXPECT_EQ(ThriftyInvitesConverter::convert(ownTokenOnly), nullptr);
  EXPECT_EQ(ThriftyInvitesConverter::convert(tokenInfo({{"token", "t1"}})), nullptr);
  EXPECT_EQ(ThriftyInvitesConverter::convert(std::optional<thrifty::THTokenInfo>()), nullptr);
}

TEST(ThriftyInvitesConverterTest, AReferredUserCarriesItsInstallFactsAndAnUnreadableDateReadsAsZero) {
  thrifty::THPublicUser record;
  record.id = "u-2";
  record.displayName = "Bo";
  record.avatarUrl = "https://avatar";
  thrifty::THIdentity identity;
  identity.provider = "facebook";
  identity.providerId = "fb-2";
  identity.accessToken = "secret";
  // Only the provider and its user id are carried over. The access token has no place in the
  // resulting map.
  record.identities = std::vector<thrifty::THIdentity>{identity};
  // These properties must not reach the host's view of the user, which is why the public ones are
  // expected to be empty.
  record.internalPublicProperties = TextMap{{"hidden", "x"}};
  record.installDate = "42";
  record.installProvider = "sms";
  record.installPlatform = thrifty::THDeviceOs::ANDROID;
  // Enum and text disagree on purpose. The text wins, so the platform reads "iOS".
  record.installPlatformStr = "iOS";
  record.reinstall = true;
  const auto user = ThriftyInvitesConverter::convertReferredUser(record);
  EXPECT_EQ(user->getId(), "u-2");
  EXPECT_EQ(user->getDisplayName(), "Bo");
  EXPECT_EQ(user->getAvatarUrl(), "https://avatar");
  EXPECT_EQ(user->getAuthIdentities(), (TextMap{{"facebook", "fb-2"}}));
  EXPECT_TRUE(user->getAllPublicProperties().empty());
  EXPECT_EQ(user->getInstallationDate(), 42);
  EXPECT_EQ(user->getInstallationChannel(), "sms");
  EXPECT_EQ(user->getInstallPlatform(), "iOS");
  EXPECT_TRUE(user->isReinstall());
  EXPECT_FALSE(user->isInstallSuspicious());
  // Comparing whole objects also covers fields that the checks above leave out. The builder is
  // never told about suspicion, which matches the false read above.
  EXPECT_EQ(*user, *ReferredUser::Builder("u-2")
                        .setDisplayName(std::string("Bo"))
                        .setAvatarUrl(std::string("https://avatar"))
                        .setIdentities({{"facebook", "fb-2"}})
                        .setInstallationDate(42)
                        .setInstallationChannel(std::string("sms"))
                        .setInstallPlatform(std::string("iOS"))
                        .setReinstall(true)
                        .build());

  // A date counts only if the whole text is a decimal number with at most one sign. "4 2" is not
  // read as 4, and the largest 64-bit value passes while the next one gives 0 instead of wrapping
  // round.
  const std::pair<std::optional<std::string>, int64_t> dates[] = {
      {"-17", -17}, {"+17", 17}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", 0},
      {"", 0},      {"4 2", 0},  {"0x10", 0},                        {"+-1", 0},
      {std::nullopt, 0}};
  for (const auto& [text, expected] : dates) {
    SCOPED_TRACE(text.value_or("<absent>"));
    // Only the date changes from round to round. A bad date costs just that value and never the
    // user.
    record.installDate = text;
    EXPECT_EQ(ThriftyInvitesConverter::convertReferredUser(record)->getInstallationDate(), expected);
  }
}

}  // namespace
}  // namespace tellovant::sdk::invites

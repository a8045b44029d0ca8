// The emulator's referral functions through the generated client over HTTP: an app open matched to the
// invite link whose token its deep link or deferred app link carries, with the link's parameters and
// match flags, and the users each user referred.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using testing::errorOf;
using testing::OlvexTestClient;
using Code = olvex::THErrorCode;
using TextMap = std::map<std::string, std::string>;

constexpr const char* kOtherApp = "other-app";
// The clock of the fixture stands still at this moment, so the install date of a referred user can
// be compared exactly.
constexpr int64_t kNowMillis = 1700000000000;

TEST(InviteLinkTokenTest, TheQueryIsSplitFirstAndEachPartDecodedOnce) {
  const std::string base = "https://invite.emulator.test/t";
  // The order of the steps decides these results. An encoded & or = inside a value must not split
  // the query, so a=%26tello_vant_id%3Dabc holds no token. Decoding runs once: %2541 becomes %41,
  // where a second pass would make it A. A part with a broken escape such as %zz is passed over
  // and the next one of that name is used. What follows # is no query, and an empty or missing
  // value counts as no token.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {base + "?tello_vant_id=abc", "abc"},
      {base + "?a=1&tello_vant_id=abc#section", "abc"},
      {base + "?tello%5Fvant%5Fid=a%2Bb+c", "a+b c"},
      {base + "?tello_vant_id=%2541", "%41"},
      {base + "?x=tello_vant_id%3Dabc", std::nullopt},
      {base + "?a=%26tello_vant_id%3Dabc", std::nullopt},
      {base + "?tello_vant_id=%zz&tello_vant_id=def", "def"},
      {base + "?tello_vant_id=ab%4", std::nullopt},
      {base + "#?tello_vant_id=abc", std::nullopt},
      {base + "?tello_vant_id=&tello_vant_id", std::nullopt},
      {base + "/tello_vant_id=abc", std::nullopt},
  };
  for (const auto& [link, token] : cases) {
    SCOPED_TRACE(link);
    EXPECT_EQ(InviteStore::tokenOf(link), token);
  }
}

class EmulatorReferralsTest : public ::testing::Test {
 protected:
  // options() is static, so it can be called here before any member of the fixture exists.
  EmulatorReferralsTest() : server_(options()) {
    server_.start();
    AppConfig other;
    other.appId = kOtherApp;
    server_.state().addApp(other);
  }

  static EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.clock = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kNowMillis)); };
    return options;
  }

  // A new user of the app signed in from a device of `os`, when given.
  testing::TestAccount signUp(std::optional<olvex::THDeviceOs::type> os = std::nullopt,
                              const std::string& appId = EmulatorServer::kDefaultAppId) {
    olvex::THSdkAuthRequest request;
    request.__set_appId(appId);
    // Without an os the request carries no session properties at all; such a user is later listed
    // with the platform "Other".
    if (os) {
      olvex::THSuperProperties properties;
      properties.__set_deviceOs(*os);
      request.__set_sessionProperties(properties);
    }
    olvex::THSdkAuthResponse response;
    OlvexTestClient(server_.port())->authenticateSdk(response, request);
    return {response.sessionId, response.user.id, response.user.password};
  }
  olvex::THCreateTokenResponse createLink(const std::string& sessionId, const std::string& channelId, TextMap params = {}) {
    return testing::createInviteLink(server_.port(), sessionId, channelId, std::move(params));
  }
  // An app open whose referrers carry `link` under `source`, when given.
  olvex::THTokenInfo open(const std::string& sessionId, std::optional<std::string> link,
                          olvex::THAppOpenSource::type source = olvex::THAppOpenSource::DeepLink,
                          bool isNewInstall = true) {
    olvex::THProcessAppOpenRequest request;
    request.__set_isNewInstall(isNewInstall);
    // The three sources are present but empty, so a source that carries nothing must not count as
    // a match. The link is then put under one of them alone.
    std::map<olvex::THAppOpenSource::type, std::map<olvex::THAppOpenKey::type, std::string>> referrers{
        {olvex::THAppOpenSource::Facebook, {}}, {olvex::THAppOpenSource::Google, {}}, {olvex::THAppOpenSource::DeepLink, {}}};
    if (link) referrers[source][olvex::THAppOpenKey::Url] = *link;
    request.__set_referrerData(referrers);
    olvex::THTokenInfo result;
    OlvexTestClient(server_.port())->processAppOpen(result, sessionId, request);
    return result;
  }
  std::vector<olvex::THPublicUser> referredBy(const std::string& sessionId) {
    std::vector<olvex::THPublicUser> result;
    OlvexTestClient(server_.port())->getReferredUsers(result, sessionId);
    return result;
  }

  EmulatorServer server_;
};

TEST_F(EmulatorReferralsTest, AnOpenWithoutAKnownTokenOfItsAppIsNoMatch) {
  const auto inviter = signUp();
  const auto link = createLink(inviter.sessionId, "sms");
  const auto opener = signUp();
  const auto elsewhere = signUp(std::nullopt, kOtherApp);

  // The link is good, so this shows that a bad session is reported as such and not as a missing
  // match.
  EXPECT_EQ(errorOf([&] { open("stale", link.url); }).errorCode, Code::InvalidSession);
  EXPECT_EQ(errorOf([&] { referredBy("stale"); }).errorCode, Code::InvalidSession);
  EXPECT_EQ(errorOf([&] { open(opener.sessionId, std::nullopt); }).errorCode, Code::BCErrProcessAppOpenNoMatch);
  // The added letter changes the token at the end of the link, and a token has to match whole.
  EXPECT_EQ(errorOf([&] { open(opener.sessionId, link.url + "x"); }).errorCode, Code::BCErrProcessAppOpenNoMatch);
  // The known link is not looked for under this source, although the same link matches under
  // DeepLink and Facebook.
  EXPECT_EQ(errorOf([&] { open(opener.sessionId, link.url, olvex::THAppOpenSource::Google); }).errorCode,
            Code::BCErrProcessAppOpenNoMatch);
  // The token exists, but it was created in the default app and this session belongs to the other
  // one.
  EXPECT_EQ(errorOf([&] { open(elsewhere.sessionId, link.url); }).errorCode, Code::BCErrProcessAppOpenNoMatch);
  // None of the refused opens may leave a referral behind.
  EXPECT_TRUE(referredBy(inviter.sessionId).empty());
}

TEST_F(EmulatorReferralsTest, AMatchAnswersTheLinksParametersWithItsCreatorChannelAndFlags) {
  const auto inviter = signUp();
  const auto link = createLink(inviter.sessionId, "sms", {{"campaign", "spring"}});
  const auto first = signUp(olvex::THDeviceOs::IOS);
  const auto info = open(first.sessionId, link.url);
  // The whole map is compared, so an extra or missing key fails too. The $ keys are added by the
  // emulator, and the creator's own parameter stands beside them.
  EXPECT_EQ(info.linkParams, (TextMap{{"$token", link.token},
                                      {"$referrer_user_guid", inviter.userId},
                                      {"$channel", "sms"},
                                      {"$first_match", "true"},
                                      {"$first_match_link", "true"},
                                      {"$guaranteed_match", "true"},
                                      {"$reinstall", "false"},
                                      {"campaign", "spring"}}));
  // The original data holds only what the creator passed in, without the $ keys.
  EXPECT_EQ(info.originalData, (TextMap{{"campaign", "spring"}}));
  EXPECT_EQ(info.token, link.token);
  EXPECT_EQ(info.referrerUserId, inviter.userId);

  // A second user through the deferred app link, then the first one again on a new install.
  const auto second = signUp();
  const auto deferred = open(second.sessionId, link.url, olvex::THAppOpenSource::Facebook);
  // The three flags differ in what they look at. The match is not guaranteed because the link came
  // through Facebook and not as a deep link; it is not the link's first match because the first
  // user had one; it is still the first match of this user.
  EXPECT_EQ(deferred.linkParams.at("$guaranteed_match"), "false");
  EXPECT_EQ(deferred.linkParams.at("$first_match_link"), "false");
  EXPECT_EQ(deferred.linkParams.at("$first_match"), "true");
  const auto again = open(first.sessionId, link.url);
  EXPECT_EQ(again.linkParams.at("$first_match"), "false");
  // A reinstall takes both an earlier match of the same user and an open marked as a new install.
  // The next call repeats the open without that mark and gets "false".
  EXPECT_EQ(again.linkParams.at("$reinstall"), "true");
  EXPECT_EQ(open(first.sessionId, link.url, olvex::THAppOpenSource::DeepLink, false).linkParams.at("$reinstall"),
            "false");

  // Only users other than the creator count, each once, in the order they were first matched.
  open(inviter.sessionId, link.url);
  const auto referred = referredBy(inviter.sessionId);
  // The first user opened the link three times and is still listed once, and the creator's own
  // open is left out.
  ASSERT_EQ(referred.size(), 2u);
  EXPECT_EQ(referred[0].id, first.userId);
  EXPECT_EQ(referred[0].installDate, std::to_string(kNowMillis));
  EXPECT_EQ(referred[0].installProvider, "sms");
  EXPECT_EQ(referred[0].installPlatform, olvex::THDeviceOs::IOS);
  EXPECT_EQ(referred[0].installPlatformStr, "iOS");
  // The entry keeps the state of the first match, so the later reinstall of this user does not
  // show here.
  EXPECT_FALSE(referred[0].reinstall);
  EXPECT_EQ(referred[1].id, second.userId);
  EXPECT_EQ(referred[1].installPlatformStr, "Other");
  // Being referred does not make a user a referrer; the list belongs to the creator of the link.
  EXPECT_TRUE(referredBy(first.sessionId).empty());
}

}  // namespace
}  // namespace tellovant::emulator

// The emulator's invite functions through the generated client over HTTP: the app's channels and
// default content (built in, or set per app through the control API), and invite links with tokens
// the emulator remembers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using ::testing::ElementsAre;
using testing::errorOf;
using testing::OlvexTestClient;
using Code = olvex::THErrorCode;

// The fixture registers this app next to the default one, so a test can check that settings made
// for one app do not reach the other.
constexpr const char* kOtherApp = "other-app";

// Keeps the order of the list, so comparing its result with a vector checks the order of the
// channels as well as their ids.
std::vector<std::string> idsOf(const olvex::THInviteProviders& providers) {
  std::vector<std::string> ids;
  for (const auto& provider : providers.providers) ids.push_back(provider.providerId);
  return ids;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own server and no
// channels, content or links carry over.
class EmulatorInvitesTest : public ::testing::Test {
 protected:
  EmulatorInvitesTest() {
    server_.start();
    AppConfig other;
    other.appId = kOtherApp;
    server_.state().addApp(other);
  }

  // Each call makes a new anonymous user and returns the session id first and the user id second.
  std::pair<std::string, std::string> signUp(const std::string& appId = EmulatorServer::kDefaultAppId) {
    return testing::signUpAnonymous(server_.port(), appId);
  }
  // Uses a connection of its own for the one call; an error the service reports leaves as an
  // exception, which `errorOf` catches in the tests.
  olvex::THInviteProviders providers(const std::string& sessionId) {
    olvex::THInviteProviders result;
    OlvexTestClient(server_.port())->getInviteProviders(result, sessionId);
    return result;
  }
  // With empty `params` the request leaves its link parameters unset rather than sending an empty
  // map.
  olvex::THCreateTokenResponse createLink(const std::string& sessionId, const std::string& channelId,
                                          std::map<std::string, std::string> params = {}) {
    return testing::createInviteLink(server_.port(), sessionId, channelId, std::move(params));
  }

  EmulatorServer server_;
};

TEST_F(EmulatorInvitesTest, BothFunctionsCheckTheSessionFirst) {
  EXPECT_EQ(errorOf([&] { providers("stale"); }).errorCode, Code::InvalidSession);
  EXPECT_EQ(errorOf([&] { createLink("stale", "email"); }).errorCode, Code::InvalidSession);
  // The refused call must not leave a link behind under an empty user id.
  EXPECT_TRUE(server_.invites().linksOf(EmulatorServer::kDefaultAppId, "").empty());
}

TEST_F(EmulatorInvitesTest, AppsOfferTheBuiltInChannelsUntilTheirOwnAreSet) {
  const auto [session, user] = signUp();
  const auto builtIn = providers(session);
  EXPECT_EQ(idsOf(builtIn), (std::vector<std::string>{"email", "sms", "facebook", "whatsapp", "nativeshare", "twitter"}));
  EXPECT_EQ(builtIn.defaultInviteContent, InviteStore::builtInDefaultContent());
  // The last entry is "twitter", as the id list above pins down: a channel can be listed and still
  // be switched off.
  EXPECT_FALSE(builtIn.providers.back().enabled);

  olvex::THInviteProvider own;
  own.__set_providerId("telegram");
  own.__set_name({{"en", "Telegram"}});
  own.__set_properties({});
  own.__set_inviteContent({});
  olvex::THInviteContent content;
  content.__set_text({{"en", "Only [APP_INVITE_URL]"}});
  // Written straight to the store after the session was opened, so the next call shows that
  // settings are read per request and not fixed at sign-up.
  server_.invites().setInviteChannels(EmulatorServer::kDefaultAppId, {own});
  server_.invites().setDefaultInviteContent(EmulatorServer::kDefaultAppId, content);
  const auto configured = providers(session);
  EXPECT_EQ(idsOf(configured), (std::vector<std::string>{"telegram"}));
  EXPECT_EQ(configured.defaultInviteContent, content);

  // A session belongs to one app, so seeing the other app's channels takes a sign-up there.
  EXPECT_EQ(idsOf(providers(signUp(kOtherApp).first)), idsOf(builtIn));
  // An empty list counts as a setting: the app then offers no channels instead of falling back to
  // the built-in ones.
  server_.invites().setInviteChannels(kOtherApp, {});
  EXPECT_TRUE(providers(signUp(kOtherApp).first).providers.empty());
}

TEST_F(EmulatorInvitesTest, EachLinkGetsANewTokenThatItsUrlCarriesAndIsRemembered) {
  const auto [session, user] = signUp();
  const auto first = createLink(session, "email", {{"$title", "Come"}, {"level", "5"}});
  const auto second = createLink(session, "manual");
  EXPECT_NE(first.token, second.token);
  EXPECT_EQ(first.token.size(), 32u);
  // The token T appears twice, in the path and in the query: link base, T, "?tello_vant_id=", T.
  EXPECT_EQ(first.url, std::string(InviteStore::kLinkBase) + first.token + "?tello_vant_id=" + first.token);

  const auto link = server_.invites().findLink(first.token);
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->url, first.url);
  EXPECT_EQ(link->appId, EmulatorServer::kDefaultAppId);
  EXPECT_EQ(link->userId, user);
  EXPECT_EQ(link->channelId, "email");
  EXPECT_EQ(link->linkParams, (std::map<std::string, std::string>{{"$title", "Come"}, {"level", "5"}}));
  std::vector<std::string> tokens;
  for (const auto& made : server_.invites().linksOf(EmulatorServer::kDefaultAppId, user)) tokens.push_back(made.token);
  // `ElementsAre` compares in order, so links must come back in the order they were made.
  EXPECT_THAT(tokens, ElementsAre(first.token, second.token));
  EXPECT_FALSE(server_.invites().findLink("unknown").has_value());

  // Calls the client directly because `createLink` always sets a channel. The session is valid, so
  // the error can only come from the request's fields.
  const auto refused = errorOf([&] {
    olvex::THCreateTokenResponse result;
    OlvexTestClient(server_.port())->createInviteUrl(result, session, olvex::THCreateTokenRequest());
  });
  EXPECT_EQ(refused.errorCode, Code::MissingFields);
  EXPECT_EQ(refused.errorMsg, "Missing required field: providerId");
}

}  // namespace
}  // namespace tellovant::emulator

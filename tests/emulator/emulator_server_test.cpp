/*
 * Starts an emulator server inside the test process and drives it over HTTP, through the generated
 * client or with raw message bytes. Most tests authenticate first and use the returned user and
 * session in later calls. They then compare the replies with the session state and recorded
 * requests read directly from the server object. Time comes from a clock the tests move by hand,
 * so session expiry can be tested to the second.
 */
#include "emulator/src/emulator_server.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "emulator/src/olvex_handler.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using testing::DecodedReply;
using testing::errorOf;
using testing::ManualClock;
using testing::OlvexTestClient;
using ::testing::MatchesRegex;

// The test framework builds a new fixture for each test, so each one starts with its own server
// and clock.
class EmulatorServerTest : public ::testing::Test {
 protected:
  // The server is started here so that its port is known before a test body creates a client.
  EmulatorServerTest() : server_(options()) { server_.start(); }

  EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.clock = clock_.clock();
    // The expiry test counts on this value: it steps to 599 seconds and then to 600.
    options.sessionLifetime = std::chrono::seconds(600);
    return options;
  }

  // Carries no user id or password, which makes the server create a new user. Tests turn it into a
  // sign-in by setting both.
  static olvex::THSdkAuthRequest anonymousRequest(const std::string& appId = EmulatorServer::kDefaultAppId) {
    olvex::THSdkAuthRequest request;
    request.__set_appId(appId);
    olvex::THSuperProperties properties;
    properties.__set_sdkVersion("6.22.0");
    properties.__set_deviceOs(olvex::THDeviceOs::IOS);
    request.__set_sessionProperties(properties);
    return request;
  }

  // Opens a new client for each call. A refusal leaves as an exception, so callers expecting one
  // wrap this in errorOf.
  olvex::THSdkAuthResponse authenticate(const olvex::THSdkAuthRequest& request) {
    OlvexTestClient client(server_.port());
    olvex::THSdkAuthResponse response;
    client->authenticateSdk(response, request);
    return response;
  }

  // Must stay declared before server_: members are initialised in declaration order, and options()
  // reads the clock while server_ is being built. Destruction runs in reverse, so the clock also
  // outlives the server.
  ManualClock clock_;
  EmulatorServer server_;
};

TEST_F(EmulatorServerTest, EchoAnswersClientsWithStrictAndNonStrictHeaders) {
  for (bool strict : {true, false}) {
    OlvexTestClient client(server_.port(), 5000, strict);
    std::string reply;
    // The accented letter is two bytes in UTF-8, C3 A9, so this also shows that text beyond ASCII
    // comes back unchanged.
    client->echo(reply, "h\xC3\xA9llo");
    EXPECT_EQ(reply, "h\xC3\xA9llo");
    // No other client is calling, so the last record belongs to the echo that has just returned.
    const RecordedRequest recorded = server_.requests().all().back();
    EXPECT_EQ(recorded.function, "echo");
    EXPECT_EQ(recorded.strictHeader, strict);
    EXPECT_EQ(recorded.header("content-type"), "application/x-thrift");
    EXPECT_FALSE(recorded.sessionId.has_value());
  }
}

TEST_F(EmulatorServerTest, ReplyEchoesNameAndSequenceIdInStrictOrNonStrictForm) {
  const testing::RawReply strictReply = testing::post(server_, testing::echoMessage("hi", 7));
  EXPECT_EQ(strictReply.status, 200);
  EXPECT_EQ(strictReply.contentType, "application/x-thrift");
  // Strict form: version and reply type (4 bytes), name length (4), name (4), sequence id (4),
  // field type and id (3), text length (4), "hi" (2) and a stop byte, 26 in all. The length is
  // passed explicitly because the bytes contain zeros. The literal is split before "echo" because
  // its first letters are hex digits and would extend the escape.
  EXPECT_EQ(strictReply.body, std::string("\x80\x01\x00\x02\x00\x00\x00\x04"
                                          "echo\x00\x00\x00\x07\x0B\x00\x00\x00\x00\x00\x02hi\x00",
                                          26));

  server_.endpoint().setStrictReplies(false);
  const testing::RawReply looseReply = testing::post(server_, testing::echoMessage("hi", 9, true));
  // Non-strict form: there is no version word, and the one-byte reply type follows the name
  // instead. That makes the message three bytes shorter, 23 instead of 26.
  EXPECT_EQ(looseReply.body, std::string("\x00\x00\x00\x04"
                                         "echo\x02\x00\x00\x00\x09\x0B\x00\x00\x00\x00\x00\x02hi\x00",
                                         23));
}

TEST_F(EmulatorServerTest, AnonymousAuthenticationCreatesUserAndSession) {
  const olvex::THSdkAuthRequest request = anonymousRequest();
  const olvex::THSdkAuthResponse response = authenticate(request);

  EXPECT_THAT(response.sessionId, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_THAT(response.user.id, MatchesRegex("[0-9]+"));
  EXPECT_THAT(response.user.password, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_TRUE(response.user.__isset.identities);
  // Nothing has moved the manual clock yet, so an exact time can be expected.
  EXPECT_EQ(response.serverTime, 1700000000);
  EXPECT_TRUE(response.firstSession);
  EXPECT_EQ(response.applicationInfo.name, "Emulated app");
  EXPECT_TRUE(response.applicationInfo.__isset.properties);
  EXPECT_EQ(response.uploadEndpoint, server_.baseUrl() + "/files/");
  // 5 MiB is twenty times the 256 KiB used on other networks. A file at the 100 MiB limit
  // therefore takes 20 chunks on wifi and 400 elsewhere.
  EXPECT_EQ(response.uploadChunkSize.wifi, 5 * 1024 * 1024);
  EXPECT_EQ(response.uploadChunkSize.other, 256 * 1024);
  EXPECT_EQ(response.uploadFileSizeLimit, 100 * 1024 * 1024);

  // Looks behind the reply: the returned id must name a stored session that belongs to this user
  // and holds the properties sent.
  const auto session = server_.state().findSession(response.sessionId);
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->userId, response.user.id);
  EXPECT_EQ(session->properties, request.sessionProperties);

  // The identical request without credentials makes a second user; nothing in it ties it to the
  // first.
  const olvex::THSdkAuthResponse second = authenticate(request);
  EXPECT_NE(second.user.id, response.user.id);
  EXPECT_NE(second.sessionId, response.sessionId);
}

TEST_F(EmulatorServerTest, CredentialsOpenANewSessionForTheSameUser) {
  const olvex::THSdkAuthResponse first = authenticate(anonymousRequest());
  olvex::THSdkAuthRequest request = anonymousRequest();
  request.__set_userId(first.user.id);
  request.__set_password(first.user.password);

  const olvex::THSdkAuthResponse again = authenticate(request);
  EXPECT_EQ(again.user.id, first.user.id);
  EXPECT_EQ(again.user.password, first.user.password);
  EXPECT_FALSE(again.firstSession);
  EXPECT_NE(again.sessionId, first.sessionId);
  // Signing in again leaves the earlier session open, so both count.
  EXPECT_EQ(server_.state().openSessions(), 2u);
}

TEST_F(EmulatorServerTest, AuthenticationRefusesBadRequestsWithTheirServerError) {
  AppConfig other;
  other.appId = "other-app";
  server_.state().addApp(other);
  const olvex::THSdkAuthResponse known = authenticate(anonymousRequest());
  // Created directly in the state, which opens no session. The count at the end of the test
  // depends on that.
  const UserCredentials otherUser = server_.state().createUser("other-app");

  struct Case {
    const char* name;
    std::function<void(olvex::THSdkAuthRequest&)> change;
    olvex::THErrorCode::type code;
    const char* message;
  };
  // An absent and an empty app id give the same error. All the credential failures share one
  // message too, so the reply does not tell an unknown user from a wrong password.
  const Case cases[] = {
      {"no app id", [](auto& r) { r.__isset.appId = false; }, olvex::THErrorCode::MissingFields,
       "Missing required field: appId"},
      {"empty app id", [](auto& r) { r.__set_appId(""); }, olvex::THErrorCode::MissingFields,
       "Missing required field: appId"},
      {"unknown app id", [](auto& r) { r.__set_appId("no-such-app"); }, olvex::THErrorCode::BCErrInvalidApp,
       "Unknown app id: no-such-app"},
      {"wrong password",
       [&](auto& r) {
         r.__set_userId(known.user.id);
         r.__set_password(known.user.password + "x");
       },
       olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password"},
      {"unknown user",
       [&](auto& r) {
         r.__set_userId("999");
         r.__set_password(known.user.password);
       },
       olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password"},
      {"user id without password", [&](auto& r) { r.__set_userId(known.user.id); },
       olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password"},
      {"password without user id", [&](auto& r) { r.__set_password(known.user.password); },
       olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password"},
      {"user of another app",
       [&](auto& r) {
         r.__set_userId(otherUser.userId);
         r.__set_password(otherUser.password);
       },
       olvex::THErrorCode::InvalidUserOrPassword, "Invalid user id or password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh valid request, so its own change is the sole cause of the
    // refusal.
    olvex::THSdkAuthRequest request = anonymousRequest();
    c.change(request);
    const olvex::THError error = errorOf([&] { authenticate(request); });
    EXPECT_EQ(error.errorCode, c.code);
    EXPECT_EQ(error.errorMsg, c.message);
  }
  // The one open session is that of the known user; none of the refused attempts opened another.
  EXPECT_EQ(server_.state().openSessions(), 1u);
}

TEST_F(EmulatorServerTest, UpdateSessionReplacesThePropertiesOfAnOpenSession) {
  const olvex::THSdkAuthResponse auth = authenticate(anonymousRequest());
  olvex::THSuperProperties properties;
  properties.__set_sdkLanguage("de");

  OlvexTestClient client(server_.port());
  EXPECT_TRUE(client->updateSession(auth.sessionId, properties));
  // The new properties hold a language only. Equality with the whole record shows that the SDK
  // version and device system sent at sign-in were dropped, not merged.
  EXPECT_EQ(server_.state().findSession(auth.sessionId)->properties, properties);

  const RecordedRequest recorded = server_.requests().of("updateSession").at(0);
  EXPECT_EQ(recorded.sessionId, auth.sessionId);
  EXPECT_THAT(recorded.header("User-Agent").value_or(""), ::testing::HasSubstr("Thrift/"));

  const olvex::THError error = errorOf([&] { client->updateSession("not-a-session", properties); });
  EXPECT_EQ(error.errorCode, olvex::THErrorCode::InvalidSession);
  EXPECT_EQ(error.errorMsg, "Invalid session");
}

// The arguments of a recorded call.
template <class Args>
Args argumentsOf(const RecordedRequest& request) {
  // Calls and replies share one message envelope, so the reply decoder reads a recorded call as
  // well. Args must be the generated argument type of the function that was recorded.
  DecodedReply message(request.body);
  return message.read<Args>();
}

TEST_F(EmulatorServerTest, RecordedRequestsHoldSecretsOnlyMasked) {
  const olvex::THSdkAuthResponse auth = authenticate(anonymousRequest());
  olvex::THSdkAuthRequest signIn = anonymousRequest();
  signIn.__set_userId(auth.user.id);
  signIn.__set_password(auth.user.password);
  // This second sign-in puts the password into a request; the anonymous one carried none.
  authenticate(signIn);

  OlvexTestClient client(server_.port());
  olvex::THIdentity identity;
  identity.__set_provider("facebook");
  identity.__set_providerId("fb-1");
  identity.__set_accessToken("token-secret-1");
  olvex::THPrivateUser user;
  client->addIdentity(user, auth.sessionId, identity);
  olvex::THPrivateUser update;
  update.__set_password("password-secret");
  // A second token tells the identity nested in the update's list apart from the one sent on its
  // own.
  identity.__set_accessToken("token-secret-2");
  update.__set_identities({identity});
  client->updateUser(user, auth.sessionId, update);

  const std::string secrets[] = {auth.sessionId, auth.user.password, "token-secret-1", "token-secret-2",
                                 "password-secret"};
  for (const RecordedRequest& request : server_.requests().all()) {
    // Joins every stored text of the request, headers included, so a secret left in any of them is
    // found.
    std::string stored = request.function + request.body + (request.sessionId ? request.sessionId->text() : "");
    for (const auto& [name, value] : request.headers) stored += name + value;
    for (const std::string& secret : secrets) EXPECT_EQ(stored.find(secret), std::string::npos) << request.function;
  }

  const RecordedRequest added = server_.requests().of("addIdentity").at(0);
  // The record keeps a masked id that still compares equal to the real one and unequal to others,
  // so tests can match sessions without the plain text.
  EXPECT_EQ(added.sessionId, auth.sessionId);
  EXPECT_NE(added.sessionId, "another session");
  const auto addArgs = argumentsOf<olvex::OlvexService_addIdentity_args>(added);
  // Masking the same secret again yields the same text, which lets the expected value be computed
  // here.
  EXPECT_EQ(addArgs.sessionId, MaskedSecret::of(auth.sessionId).text());
  EXPECT_EQ(addArgs.identity.accessToken, MaskedSecret::of("token-secret-1").text());
  EXPECT_EQ(addArgs.identity.providerId, "fb-1");

  const auto updateArgs = argumentsOf<olvex::OlvexService_updateUser_args>(server_.requests().of("updateUser").at(0));
  EXPECT_EQ(updateArgs.request.password, MaskedSecret::of("password-secret").text());
  EXPECT_EQ(updateArgs.request.identities.at(0).accessToken, MaskedSecret::of("token-secret-2").text());
  // Index 1 is the sign-in with credentials; index 0 is the anonymous authentication before it.
  const auto signInArgs = argumentsOf<olvex::OlvexService_authenticateSdk_args>(
      server_.requests().of("authenticateSdk").at(1));
  EXPECT_EQ(signInArgs.request.userId, auth.user.id);
  EXPECT_EQ(signInArgs.request.password, MaskedSecret::of(auth.user.password).text());
}

TEST_F(EmulatorServerTest, SessionsExpireAfterTheirLifetimeOrOnRequest) {
  const olvex::THSdkAuthResponse first = authenticate(anonymousRequest());
  const olvex::THSdkAuthResponse second = authenticate(anonymousRequest());
  OlvexTestClient client(server_.port());

  // One second short of the 600-second lifetime, the session is still accepted.
  clock_.seconds += 599;
  EXPECT_TRUE(client->updateSession(first.sessionId, {}));
  server_.state().expireSession(second.sessionId);
  olvex::THError error = errorOf([&] { client->updateSession(second.sessionId, {}); });
  EXPECT_EQ(error.errorCode, olvex::THErrorCode::InvalidSession);
  EXPECT_EQ(error.errorMsg, "Session expired");

  // Exactly 600 seconds after opening, the session is refused. The successful update at 599 did
  // not extend it.
  clock_.seconds += 1;
  error = errorOf([&] { client->updateSession(first.sessionId, {}); });
  EXPECT_EQ(error.errorCode, olvex::THErrorCode::InvalidSession);
  EXPECT_EQ(error.errorMsg, "Session expired");
  // A refused session is closed for good.
  error = errorOf([&] { client->updateSession(first.sessionId, {}); });
  // The message differs from the first refusal because the expired session is gone by now and its
  // id is simply unknown.
  EXPECT_EQ(error.errorMsg, "Invalid session");
}

TEST_F(EmulatorServerTest, StartsOnceAndStopsCleanly) {
  EXPECT_TRUE(server_.isRunning());
  EXPECT_GT(server_.port(), 0);
  EXPECT_EQ(server_.baseUrl(), "http://127.0.0.1:" + std::to_string(server_.port()));
  EXPECT_THROW(server_.start(), std::logic_error);

  // A second server asks for the port already in use. That fails with a runtime error, whereas
  // starting a running server again is a logic error.
  EmulatorServer::Options taken;
  taken.port = server_.port();
  EmulatorServer clash(taken);
  EXPECT_THROW(clash.start(), std::runtime_error);

  server_.stop();
  EXPECT_FALSE(server_.isRunning());
  // Stopping an already stopped server must have no effect and raise nothing.
  server_.stop();
  // Status 0 is no HTTP status; here it shows that nothing answered.
  EXPECT_EQ(testing::post(server_, testing::echoMessage("x")).status, 0);
}

}  // namespace
}  // namespace tellovant::emulator

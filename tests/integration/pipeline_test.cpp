// The call pipeline against the emulator through the real HTTP path: results, error translation,
// transport failures, damaged replies, the offline refusal, time-out retries and the call log.
#include <gtest/gtest.h>

#include <string>

#include "emulator/src/fault.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/tellovant_api_exception.h"
#include "tests/integration/pipeline_fixture.h"

namespace tellovant::integration {
namespace {

using emulator::Fault;
using sdk::ErrorCode;

// Every test starts signed in: the constructor calls authenticate() after the base fixture is
// built, and gtest makes a new fixture object for each test. Tests that count all requests clear
// the server's list first, so that sign-in traffic cannot add to their numbers.
class PipelineTest : public PipelineFixture {
 protected:
  PipelineTest() { authenticate(); }
};

TEST_F(PipelineTest, CallsReachTheServerWithTheSessionAndUserAgentAndGiveItsAnswer) {
  // Has to hold before the loop below: the requests are compared with this id, and it is
  // dereferenced to look up the stored session.
  ASSERT_TRUE(session->getSessionId());
  server.requests().clear();

  auto updated = run(layer->updateSession(superProperties));
  ASSERT_EQ(updated.error, nullptr) << core::exception::toStringOf(updated.error);
  EXPECT_EQ(updated.items.size(), 1u);  // one empty value
  EXPECT_EQ(updated.completions, 1);
  run(layer->getFriendsCount());
  run(layer->isFriend(std::string("someone")));

  const auto requests = server.requests().all();
  // An assertion rather than an expectation, because with an empty list the loop below would pass
  // without checking anything.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.sessionId, session->getSessionId()) << request.function;
    EXPECT_EQ(request.header("User-Agent"), userAgent);
    EXPECT_EQ(request.sequenceId, 1) << "every call uses a fresh client";
  }
  // Read from the server's own state, so the test proves that the properties arrived and not
  // merely that the call completed.
  const auto stored = server.state().findSession(*session->getSessionId());
  ASSERT_TRUE(stored && stored->properties);
  EXPECT_EQ(stored->properties->appName, *superProperties->appName);
}

TEST_F(PipelineTest, StreamIsLazyAndEveryCallLogsItsStartOnce) {
  auto stream = layer->updateSession(superProperties);
  EXPECT_EQ(requestsOf("updateSession"), 0u);
  // The log calls this operation setUserLanguage while the server counts it as updateSession, so
  // log checks and request checks need different names. The searched text stops at the opening
  // brace, which leaves the printed fields out of the check.
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_ThriftyCommunicationLayer: Calling setUserLanguage with params: "
                      "{superProperties=THSuperProperties{")
                .size(),
            1u);
  run(stream);
  run(stream);  // each subscription performs the whole call again
  EXPECT_EQ(requestsOf("updateSession"), 2u);
  // The start line is written when the stream is built, so two runs still leave one. The success
  // line below belongs to a run, so the same two runs give two.
  EXPECT_EQ(linesWith("Calling setUserLanguage").size(), 1u);
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_ThriftyCommunicationLayer: Call to setUserLanguage succeed, response: [true]")
                .size(),
            2u);

  run(layer->getFriendsCount());
  run(layer->addFriend(std::string("u1")));
  EXPECT_EQ(linesWith("Calling getFriendsCount with params: {}").size(), 1u);
  EXPECT_EQ(linesWith("Calling addFriend with params: {userId=u1}").size(), 1u);
}

TEST_F(PipelineTest, ServerErrorsBecomeApiExceptionsWithTheTranslatedCode) {
  // Server code on the left, the code the caller must see on the right. Several server codes share
  // one SDK code, and the last three rows end as 0. AFBanForbidden is the only row giving 208,
  // which the log check at the end of the test relies on.
  const std::pair<olvex::THErrorCode::type, int32_t> table[] = {
      {olvex::THErrorCode::MissingFields, 204},       {olvex::THErrorCode::IdentityAlreadyExists, 101},
      {olvex::THErrorCode::InvalidUserOrPassword, 204}, {olvex::THErrorCode::PlatformNotEnabled, 209},
      {olvex::THErrorCode::EMFieldCannotBeNull, 204}, {olvex::THErrorCode::EMFieldHasInvalidLength, 204},
      {olvex::THErrorCode::EMInvalidProperties, 204}, {olvex::THErrorCode::EMInvalidEnumGiven, 204},
      {olvex::THErrorCode::EMResourceAlreadyExists, 101}, {olvex::THErrorCode::EMFieldMismatch, 204},
      {olvex::THErrorCode::EMUnauthorized, 205},      {olvex::THErrorCode::EMNotFound, 204},
      {olvex::THErrorCode::AFOlderXorNewer, 204},     {olvex::THErrorCode::AFInvalidNewer, 204},
      {olvex::THErrorCode::AFInvalidOlder, 204},      {olvex::THErrorCode::AFInvalidLanguage, 204},
      {olvex::THErrorCode::AFInvalidImageUrl, 204},   {olvex::THErrorCode::AFActivityNotFound, 207},
      {olvex::THErrorCode::AFAuthorActivityNotFound, 207}, {olvex::THErrorCode::AFBanForbidden, 208},
      {olvex::THErrorCode::BCErrProcessAppOpenNoMatch, 102}, {olvex::THErrorCode::UnknownError, 0},
      {olvex::THErrorCode::EMNotAuthenticated, 0},    {olvex::THErrorCode::AFRelatedActivityNotFound, 0},
  };
  for (const auto& [server_code, sdk_code] : table) {
    // The number in the text makes each row's message different, so an answer left over from an
    // earlier row could not pass for this one.
    const std::string message = "server says " + std::to_string(static_cast<int>(server_code));
    server.faults().arm(Fault::serverError(server_code, message).forFunction("isFriend"));
    auto outcome = run(layer->isFriend(std::string("u")));
    ASSERT_TRUE(outcome.failure()) << message;
    EXPECT_EQ(outcome.code(), sdk_code) << message;
    EXPECT_EQ(outcome.failure()->message(), message);
    EXPECT_NE(dynamic_cast<const sdk::TellovantApiException*>(outcome.failure().get()), nullptr);
  }
  // The table has 24 rows and each makes one call, so 24 requests are expected; a single retry
  // anywhere would raise the count.
  EXPECT_EQ(requestsOf("isFriend"), std::size(table)) << "server-reported errors other than 202 are not retried";
  // Server-reported failures are quiet: logged at debug level.
  EXPECT_EQ(linesWith("[ERROR]").size(), 0u);
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_ThriftyCommunicationLayer: Call to isFriend failed, error: "
                      "TellovantApiException{ _errorCode={ 208 }")
                .size(),
            1u);
}

TEST_F(PipelineTest, DamagedRepliesAndHttpErrorsEndWithUnknownWithoutRetry) {
  // Built by hand in Thrift's binary form: name length, name, message type, sequence id, then the
  // result struct. For getFriendsCount that is 4 + 15 + 1 + 4 + 1 = 25 bytes.
  std::string missingResult;  // a well-formed reply header with an empty result struct
  const std::string name = "getFriendsCount";
  // Writes the highest byte first, as the protocol's integers need: the name length 15 becomes 00
  // 00 00 0f.
  auto putI32 = [&](int32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) missingResult += static_cast<char>((v >> shift) & 0xff);
  };
  putI32(static_cast<int32_t>(name.size()));
  missingResult += name;
  // Message type 2 marks a normal reply; an exception type would take the client down another path
  // than the one wanted here.
  missingResult += '\x02';
  // Must equal the sequence id of the request, which is 1 for every call, or the reply would fail
  // for the same reason as the "wrong sequence id" case.
  putI32(1);
  // The stop byte closes the struct before any field, so the reply reads without error and yet
  // holds neither a value nor a declared exception.
  missingResult += '\x00';

  // One way of spoiling a reply. messagePart is set only where the wording of the error is checked
  // too; the other cases check the code, the absence of items and the request count.
  struct Case {
    const char* label;
    Fault fault;
    std::optional<std::string> messagePart;
  };
  const Case cases[] = {
      {"http 500", Fault::httpStatus(500), std::string("Server returned HTTP response code: 500")},
      {"http 404", Fault::httpStatus(404), std::string("Server returned HTTP response code: 404")},
      {"truncated", Fault::truncatedBody(), std::nullopt},
      {"garbage", Fault::garbageBody(), std::nullopt},
      {"wrong sequence id", Fault::wrongSequenceId(), std::nullopt},
      {"wrong function name", Fault::wrongFunctionName(), std::nullopt},
      {"application exception", Fault::applicationException("boom"), std::nullopt},
      {"missing result", Fault::garbageBody(missingResult), std::string("Missing result")},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the expected count of 1 below holds for this case alone.
    server.requests().clear();
    // The table is const, so the fault is narrowed to getFriendsCount on a copy.
    Fault fault = c.fault;
    server.faults().arm(fault.forFunction("getFriendsCount"));
    auto outcome = run(layer->getFriendsCount());
    ASSERT_TRUE(outcome.failure()) << c.label;
    EXPECT_EQ(outcome.code(), ErrorCode::UNKNOWN) << c.label << ": " << core::exception::toStringOf(outcome.error);
    EXPECT_TRUE(outcome.items.empty()) << c.label;
    if (c.messagePart) {
      EXPECT_NE(outcome.failure()->message().value_or("").find(*c.messagePart), std::string::npos)
          << c.label << ": " << outcome.failure()->message().value_or("null");
    }
    EXPECT_EQ(requestsOf("getFriendsCount"), 1u) << c.label;
  }
  EXPECT_FALSE(linesWith("[ERROR] Tellovant_ThriftyCommunicationLayer: Call to getFriendsCount failed").empty());
}

TEST_F(PipelineTest, OfflineFailsWith702BeforeAnythingIsSent) {
  // Switched off only now, since the constructor has already signed in over the network.
  connectivity->online = false;
  server.requests().clear();
  auto outcome = run(layer->getFriendsCount());
  EXPECT_EQ(outcome.code(), ErrorCode::NO_INTERNET);
  EXPECT_EQ(outcome.failure()->message(), "No internet connection.");
  EXPECT_EQ(server.requests().size(), 0u);
  // Waits between attempts go through the sleeper, so an empty list means that no retry was even
  // scheduled.
  EXPECT_TRUE(sleeper->calls().empty()) << "no retry";
  // One failed call leaves two error lines: this one for the socket that was not opened, and the
  // next for the call as a whole, which also names the exception type.
  EXPECT_EQ(linesWith("[ERROR] Tellovant_ThriftyCommunicationLayer: Failed to open socket, error: No internet connection.")
                .size(),
            1u);
  EXPECT_EQ(linesWith("[ERROR] Tellovant_ThriftyCommunicationLayer: Call to getFriendsCount failed, error: "
                      "tellovant.sdk.TellovantException: No internet connection.")
                .size(),
            1u);
}

TEST_F(PipelineTest, TimeOutsAreRetriedThreeTimesOneSecondApartThenEndWith701) {
  // Unlimited, so that the retries are held back as well as the first attempt and the call can
  // only end by giving up.
  server.faults().arm(heldBack().forFunction("getFriendsCount").times(Fault::kUnlimited));
  // One entry for each attempt, true where the reply is held back: the first try and three retries
  // make four.
  factory->expectClients({true, true, true, true});
  auto outcome = run(layer->getFriendsCount());
  EXPECT_EQ(outcome.code(), ErrorCode::CONNECTION_TIMEOUT);
  EXPECT_EQ(requestsOf("getFriendsCount"), 4u);
  // Count and value: three waits of 1000 ms each. They are recorded by the fake sleeper, so the
  // expected seconds can be compared exactly.
  EXPECT_EQ(sleeper->durations(), (std::vector<std::chrono::milliseconds>(3, std::chrono::seconds(1))));
  for (int attempt = 1; attempt <= 3; ++attempt) {
    EXPECT_EQ(linesWith("Chain failed, retry again in 1 SECONDS, attempt #" + std::to_string(attempt) + " of 3").size(),
              1u);
  }
}

TEST_F(PipelineTest, TimeOutFollowedBySuccessGivesTheAnswer) {
  // Two held-back replies and a normal third one give three requests with two waits between them.
  server.faults().arm(heldBack().forFunction("updateSession").times(2));
  factory->expectClients({true, true, false});
  auto outcome = run(layer->updateSession(superProperties));
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  // The caller sees one item only; the two attempts that timed out leave no trace in the stream.
  EXPECT_EQ(outcome.items.size(), 1u);
  EXPECT_EQ(requestsOf("updateSession"), 3u);
  EXPECT_EQ(sleeper->durations().size(), 2u);
}

TEST_F(PipelineTest, MissingSessionIdIsRefusedBeforeSending) {
  // A new repository that never received a session. The provider's lambda holds its own shared
  // pointer, which keeps the repository alive for as long as the provider is used.
  auto empty = std::make_shared<core::repository::CoreSessionRepo>();
  holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([empty] { return empty; }));
  server.requests().clear();
  auto outcome = run(layer->getFriendsCount());
  ASSERT_TRUE(outcome.error);
  // The error is passed through the adapter to obtain its SDK code, while the message check below
  // reads the original error, whose text is just the name of the missing value.
  EXPECT_EQ(sdk::internal::core::exception::TellovantExceptionAdapter::upgradeToTellovantException(outcome.error)
                ->getErrorCode(),
            ErrorCode::NULL_POINTER);
  EXPECT_EQ(core::exception::messageOf(outcome.error), "sessionId");
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(PipelineTest, NullArgumentsAreRefusedByTheClientNamingTheArgument) {
  server.requests().clear();
  // The first argument is valid and the second absent, so the message must name the second one.
  auto outcome = run(layer->addFriendsByAuthIdentities(std::string("facebook"), std::nullopt));
  EXPECT_EQ(core::exception::messageOf(outcome.error), "providerIds");
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(PipelineTest, PurchaseCallsSendEmptyValuesForAbsentOnesAndNeverLogTheBytes) {
  // The bytes spell a readable word, so the log search below would find them if they were ever
  // printed as text.
  const std::vector<uint8_t> receipt{'s', 'e', 'c', 'r', 'e', 't'};
  run(layer->validatePurchaseReceipts(receipt, std::nullopt, std::nullopt));
  // The parameters are logged as empty although a receipt was passed, so the log does not even
  // show that there was one.
  EXPECT_EQ(linesWith("Calling validateIAP with params: {}").size(), 1u);
  EXPECT_EQ(linesWith("secret").size(), 0u);
  // The two absent arguments do not stop the call, unlike the null argument in the test above: the
  // request still goes out.
  ASSERT_EQ(requestsOf("validateIAP"), 1u);

  server.requests().clear();
  // Here the receipt itself is absent, which is refused as an illegal argument before a request is
  // made.
  auto parsed = run(layer->parseLocalPurchaseReceipt(std::nullopt));
  EXPECT_EQ(parsed.code(), sdk::ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(PipelineTest, SecretsStayOutOfTheLog) {
  run(layer->registerPushTarget(std::string("push-token-123"), std::string("en"), core::OperationSystem::IOS,
                                std::nullopt));
  // Finding the masked line first proves that the call was logged at all; otherwise the search for
  // the raw token below would pass for the wrong reason.
  EXPECT_EQ(linesWith("Calling registerPushTarget with params: {target=THPushTarget{token=***, language=en").size(), 1u);
  EXPECT_EQ(linesWith("push-token-123").size(), 0u);
  EXPECT_EQ(linesWith(*session->getSessionId()).size(), 0u) << "the session id is never logged";
}

}  // namespace
}  // namespace tellovant::integration

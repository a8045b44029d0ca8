/*
 * Arms faults on a running emulator and checks what a client then sees: replies that come late,
 * are replaced, cut or relabelled, and errors in place of results. The fixture starts a server and
 * signs one user in over HTTP, so a test begins with one open session. A test arms a fault first
 * and then makes its call, either as a raw Thrift message whose undecoded reply it inspects, or
 * through the generated client, which turns the reply into a result or an exception. Matching
 * calls use a fault up, so the order of arming and calling decides which call is hit.
 */
#include "emulator/src/fault_switches.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <thrift/transport/TTransportException.h>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using apache::thrift::TApplicationException;
using testing::DecodedReply;
using testing::OlvexTestClient;
using testing::RawReply;

class FaultSwitchesTest : public ::testing::Test {
 protected:
  FaultSwitchesTest() {
    server_.start();
    olvex::THSdkAuthRequest request;
    request.__set_appId(EmulatorServer::kDefaultAppId);
    OlvexTestClient client(server_.port());
    client->authenticateSdk(auth_, request);
    // The sign-in above went over HTTP and was recorded too; clearing leaves the record to the
    // test's own calls.
    server_.requests().clear();
  }

  // Posts the message without the generated client, so that replies the client would reject can
  // still be examined. The default sequence id of 5 is the one the header cases compare against.
  RawReply echo(const std::string& text, int32_t sequenceId = 5) {
    return testing::post(server_, testing::echoMessage(text, sequenceId));
  }

  // Code and message of the error the updateSession call reports, or "served" when it succeeds.
  std::string updateSessionOutcome() {
    OlvexTestClient client(server_.port());
    try {
      client->updateSession(auth_.sessionId, {});
      return "served";
    } catch (const olvex::THErrors& errors) {
      // Only the first error is put into the text. Transport exceptions are not caught here, and
      // the test of arming order relies on their passing through.
      return std::to_string(errors.errors.at(0).errorCode) + " " + errors.errors.at(0).errorMsg;
    }
  }

  EmulatorServer server_;
  olvex::THSdkAuthResponse auth_;
};

TEST_F(FaultSwitchesTest, DelayHoldsTheReplyPastTheClientsReadTimeOut) {
  // Held until the server stops: late for the client however slowly the machine runs.
  server_.faults().arm(Fault::delay(std::chrono::minutes(10)));
  {
    OlvexTestClient impatient(server_.port(), /*receiveTimeoutMs=*/100);
    std::string reply;
    try {
      impatient->echo(reply, "late");
      FAIL() << "the reply came in time";
    } catch (const apache::thrift::transport::TTransportException& e) {
      // The type tells a read that timed out from a connection the server closed.
      EXPECT_EQ(e.getType(), apache::thrift::transport::TTransportException::TIMED_OUT);
    }
  }
  // The delay was armed once: the next call is answered at once.
  OlvexTestClient client(server_.port(), 5000);
  std::string reply;
  client->echo(reply, "on time");
  EXPECT_EQ(reply, "on time");
  // Two, because the delayed call was recorded although its client had given up on it.
  EXPECT_EQ(server_.requests().of("echo").size(), 2u);
}

TEST_F(FaultSwitchesTest, ExpiredSessionIsAnsweredNTimesToCallsThatCarryASession) {
  server_.faults().arm(Fault::expiredSession().times(2));
  // An echo carries no session, so it is served and leaves both uses of the fault for the calls
  // below.
  EXPECT_EQ(echo("untouched").status, 200);

  EXPECT_EQ(updateSessionOutcome(), "2 Session expired");
  EXPECT_EQ(updateSessionOutcome(), "2 Session expired");
  EXPECT_EQ(updateSessionOutcome(), "served");
  EXPECT_EQ(server_.faults().armed(), 0u);
  // The session itself stays open.
  EXPECT_EQ(server_.state().openSessions(), 1u);
}

TEST_F(FaultSwitchesTest, ServerErrorIsAnsweredOnlyToTheChosenFunction) {
  // The sign-in that follows comes before any updateSession call; without forFunction it would
  // take the fault itself.
  server_.faults().arm(Fault::serverError(olvex::THErrorCode::AFBanForbidden, "banned").forFunction("updateSession"));
  olvex::THSdkAuthRequest request;
  request.__set_appId(EmulatorServer::kDefaultAppId);
  OlvexTestClient client(server_.port());
  olvex::THSdkAuthResponse response;
  client->authenticateSdk(response, request);

  EXPECT_EQ(updateSessionOutcome(), "6011 banned");
  EXPECT_EQ(updateSessionOutcome(), "served");
}

// The two errors set different fields, so the comparison notices a lost context, a lost message or
// a list cut to its first entry.
TEST_F(FaultSwitchesTest, ServerErrorsReachTheClientUnchanged) {
  olvex::THError first;
  first.__set_errorCode(olvex::THErrorCode::AFBanForbidden);
  first.__set_context({{"until", "tomorrow"}});
  olvex::THError second;
  second.__set_errorCode(olvex::THErrorCode::BCErrProcessAppOpenNoMatch);
  second.__set_errorMsg("no match");
  olvex::THErrors errors;
  errors.__set_errors({first, second});
  server_.faults().arm(Fault::serverErrors(errors));

  OlvexTestClient client(server_.port());
  try {
    client->updateSession(auth_.sessionId, {});
    FAIL() << "the call succeeded";
  } catch (const olvex::THErrors& received) {
    EXPECT_EQ(received, errors);
  }
}

TEST_F(FaultSwitchesTest, HttpStatusReplacesTheReply) {
  server_.faults().arm(Fault::httpStatus(503));
  const RawReply reply = echo("x");
  EXPECT_EQ(reply.status, 503);
  EXPECT_EQ(reply.body, "Emulated HTTP status 503");
  EXPECT_EQ(echo("x").status, 200);
}

TEST_F(FaultSwitchesTest, TruncatedBodyIsTheFirstHalfOfTheReply) {
  // Taken before arming. The same text and sequence id give the same reply, so its first half,
  // rounded down, can be compared byte for byte.
  const std::string whole = echo("some text").body;
  server_.faults().arm(Fault::truncatedBody());
  EXPECT_EQ(echo("some text").body, whole.substr(0, whole.size() / 2));
}

TEST_F(FaultSwitchesTest, GarbageBodyReplacesTheMessage) {
  server_.faults().arm(Fault::garbageBody());
  // The explicit length of 3 keeps the zero byte, which would otherwise end the string. Two faults
  // are now waiting, and the echoes below take one each in arming order.
  server_.faults().arm(Fault::garbageBody(std::string("\x80\x01\x00", 3)));
  EXPECT_EQ(echo("x").body, Fault::kDefaultGarbage);
  EXPECT_EQ(echo("x").body, std::string("\x80\x01\x00", 3));
}

TEST_F(FaultSwitchesTest, WrongHeadersKeepTheResultButNotTheCallsIdentity) {
  struct Case {
    Fault fault;
    std::string name;
    int32_t sequenceId;
  };
  // Every call is sent as "echo" with sequence id 5, so a case differs from that in one value: 6
  // is the id sent plus one.
  const Case cases[] = {
      {Fault::wrongSequenceId(), "echo", 6},
      {Fault::wrongFunctionName(), "echoReply", 5},
      {Fault::wrongFunctionName("authenticateSdk"), "authenticateSdk", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.faults().arm(c.fault);
    DecodedReply reply(echo("payload", 5).body);
    EXPECT_EQ(reply.header.name, c.name);
    EXPECT_EQ(reply.header.sequenceId, c.sequenceId);
    EXPECT_EQ(reply.header.type, apache::thrift::protocol::T_REPLY);
    EXPECT_TRUE(reply.header.strict);
    // The result still decodes to the text sent: the fault altered the message header and left the
    // body readable.
    EXPECT_EQ(reply.read<olvex::OlvexService_echo_result>().success, "payload");
  }
}

TEST_F(FaultSwitchesTest, ApplicationExceptionCarriesTheMessage) {
  server_.faults().arm(Fault::applicationException("emulated failure"));
  DecodedReply reply(echo("x", 3).body);
  EXPECT_EQ(reply.header.name, "echo");
  EXPECT_EQ(reply.header.sequenceId, 3);
  EXPECT_EQ(reply.header.type, apache::thrift::protocol::T_EXCEPTION);
  TApplicationException exception = reply.read<TApplicationException>();
  EXPECT_EQ(exception.getType(), TApplicationException::INTERNAL_ERROR);
  EXPECT_STREQ(exception.what(), "emulated failure");
}

TEST_F(FaultSwitchesTest, FaultsApplyInArmingOrderUntilUsedUpOrCleared) {
  // Armed first and without limit, but echoes skip it because of its function name; they use up
  // the second fault, giving 502, 502 and then 200.
  server_.faults().arm(Fault::httpStatus(500).times(Fault::kUnlimited).forFunction("updateSession"));
  server_.faults().arm(Fault::httpStatus(502).times(2));
  EXPECT_EQ(echo("x").status, 502);
  EXPECT_EQ(echo("x").status, 502);
  EXPECT_EQ(echo("x").status, 200);
  for (int i = 0; i < 3; ++i) EXPECT_THROW(updateSessionOutcome(), apache::thrift::transport::TTransportException);
  EXPECT_EQ(server_.faults().armed(), 1u);
  server_.faults().clear();
  EXPECT_EQ(updateSessionOutcome(), "served");
  // Faulted requests are recorded like any other.
  EXPECT_EQ(server_.requests().of("updateSession").size(), 4u);
}

TEST_F(FaultSwitchesTest, FactoriesRefuseSettingsThatMakeNoSense) {
  // 99 and 600 lie just outside the three-digit statuses from 1xx to 5xx.
  EXPECT_THROW(Fault::httpStatus(99), std::invalid_argument);
  EXPECT_THROW(Fault::httpStatus(600), std::invalid_argument);
  EXPECT_THROW(Fault::delay(std::chrono::milliseconds(-1)), std::invalid_argument);
  EXPECT_THROW(Fault::garbageBody().times(0), std::invalid_argument);
}

}  // namespace
}  // namespace tellovant::emulator

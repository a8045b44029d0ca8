/*
 * Runs the synchronous service client over a fake transport that passes each request to a function
 * and takes the returned string as the reply, so that both directions can be checked as bytes.
 * Requests are compared with messages built from the Thrift compiler's argument structs. Replies
 * come either from the compiler's own processor with a recording handler, or are put together by
 * hand to be incomplete, foreign or damaged. A client numbers its calls from 1, so a hand-made
 * reply with sequence id 1 fits only the first call of a new client, and the helpers therefore
 * make a client for each call.
 */
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"

#include <gtest/gtest.h>
#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "OlvexService.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/generated/thrifty/olvex_sync_calls.h"
#include "tests/emulator/olvex_test_client.h"
#include "tests/sdk/internal/generated/thrifty/wire_bytes.h"
#include "tests/support/fake_exchange_transport.h"

namespace olvex_sync_client_test {

using apache::thrift::TApplicationException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TTransportException;
using tellovant::emulator::testing::callMessage;
using tellovant::sdk::internal::core::exception::IllegalStateException;
using tellovant::sdk::internal::core::exception::IOException;
using tellovant::sdk::internal::core::exception::NullPointerException;
using tellovant::sdk::internal::core::exception::RuntimeException;
using tellovant::test_support::clientOver;
using tellovant::test_support::FakeExchangeTransport;
using namespace tellovant::sdk::internal::generated::thrifty;
using namespace tellovant::sdk::internal::generated::thrifty::testing;

// Every function of the service with its call table.
#define TV_EACH_FUNCTION(X)                                           \
  X(echo, EchoSyncCall)                                               \
  X(authenticateSdk, AuthenticateSdkSyncCall)                         \
  X(updateSession, UpdateSessionSyncCall)                             \
  X(updateUser, UpdateUserSyncCall)                                   \
  X(addIdentity, AddIdentitySyncCall)                                 \
  X(removeIdentity, RemoveIdentitySyncCall)                           \
  X(getPrivateUserByIdentity, GetPrivateUserByIdentitySyncCall)       \
  X(getPublicUser, GetPublicUserSyncCall)                             \
  X(getPublicUsersByIdentity, GetPublicUsersByIdentitySyncCall)       \
  X(findUsers, FindUsersSyncCall)                                     \
  X(addFriend, AddFriendSyncCall)                                     \
  X(addFriendsByIdentity, AddFriendsByIdentitySyncCall)               \
  X(removeFriend, RemoveFriendSyncCall)                               \
  X(setFriends, SetFriendsSyncCall)                                   \
  X(removeFriendsByIdentity, RemoveFriendsByIdentitySyncCall)         \
  X(setFriendsByIdentity, SetFriendsByIdentitySyncCall)               \
  X(isFriend, IsFriendSyncCall)                                       \
  X(getFriendsCount, GetFriendsCountSyncCall)                         \
  X(getFriends, GetFriendsSyncCall)                                   \
  X(getSuggestedFriends, GetSuggestedFriendsSyncCall)                 \
  X(getMentionFriends, GetMentionFriendsSyncCall)                     \
  X(createInviteUrl, CreateInviteUrlSyncCall)                         \
  X(getInviteProviders, GetInviteProvidersSyncCall)                   \
  X(processAppOpen, ProcessAppOpenSyncCall)                           \
  X(getReferredUsers, GetReferredUsersSyncCall)                       \
  X(getActivities, GetActivitiesSyncCall)                             \
  X(getStickyActivities, GetStickyActivitiesSyncCall)                 \
  X(getComments, GetCommentsSyncCall)                                 \
  X(findTags, FindTagsSyncCall)                                       \
  X(getActivity, GetActivitySyncCall)                                 \
  X(postActivity, PostActivitySyncCall)                               \
  X(postComment, PostCommentSyncCall)                                 \
  X(likeActivity, LikeActivitySyncCall)                               \
  X(getActivityLikers, GetActivityLikersSyncCall)                     \
  X(deleteActivity, DeleteActivitySyncCall)                           \
  X(reportActivity, ReportActivitySyncCall)                           \
  X(trackAnalyticsEvents, TrackAnalyticsEventsSyncCall)               \
  X(registerPushTarget, RegisterPushTargetSyncCall)                   \
  X(setPushNotificationsEnabled, SetPushNotificationsEnabledSyncCall) \
  X(isPushNotificationsEnabled, IsPushNotificationsEnabledSyncCall)   \
  X(sendPushNotification, SendPushNotificationSyncCall)               \
  X(getNotificationsList, GetNotificationsListSyncCall)               \
  X(setNotificationsStatus, SetNotificationsStatusSyncCall)           \
  X(getNotificationsCount, GetNotificationsCountSyncCall)             \
  X(parseIAP, ParseIAPSyncCall)                                       \
  X(validateIAP, ValidateIAPSyncCall)

// The argument table of every call writes what the Thrift compiler's argument struct reads back and
// writes again unchanged, and the same holds for the result table: ids, types and names agree.
template <class Call, class GeneratedArgs, class GeneratedResult>
void expectTablesAgree(const char* function) {
  SCOPED_TRACE(function);
  const auto call = sampleValue<Call>(3);
  // The compiler's reader skips a field whose id or type it does not expect, so any disagreement
  // makes the bytes written again differ from ours.
  const std::string ours = encode(call);
  EXPECT_EQ(toHex(encodeGenerated(decodeGenerated<GeneratedArgs>(ours))), toHex(ours));

  // The compiler's result struct writes one of its fields, so each is checked alone.
  using Reply = SyncCallReply<typename Call::Result, Call::REPORTS_ERRORS>;
  Reply success;
  success.success = sampleValue<typename Call::Result>(5);
  const std::string successBytes = encode(success);
  EXPECT_EQ(toHex(encodeGenerated(decodeGenerated<GeneratedResult>(successBytes))), toHex(successBytes));
  // For calls that report no errors this block is discarded at compile time, so their reply type
  // needs no `errors` member.
  if constexpr (Call::REPORTS_ERRORS) {
    Reply failure;
    failure.errors = sampleValue<THErrors>(6);
    const std::string failureBytes = encode(failure);
    EXPECT_EQ(toHex(encodeGenerated(decodeGenerated<GeneratedResult>(failureBytes))), toHex(failureBytes));
  }
  // The name is checked too, since the round trips above would not notice a call table with the
  // wrong one. Going through std::string compares the text and not the pointers.
  EXPECT_EQ(std::string(Call::NAME), function);
}

TEST(OlvexSyncClientTest, CallTablesAgreeWithTheThriftCompilersCodeForAllFunctions) {
  // Counts the rows the macro expands to, so that a function dropped from the list is noticed.
  int functions = 0;
// For echo this expands to expectTablesAgree with EchoSyncCall, olvex::OlvexService_echo_args and
// olvex::OlvexService_echo_result, and "echo" as the name. A misspelt function therefore fails to
// compile.
#define TV_CHECK(name, Call)                                                                              \
  expectTablesAgree<Call, olvex::OlvexService_##name##_args, olvex::OlvexService_##name##_result>(#name); \
  ++functions;
  TV_EACH_FUNCTION(TV_CHECK)
#undef TV_CHECK
  EXPECT_EQ(functions, 46);
}

// A transport that records the request and answers with nothing (the tests only look at requests).
std::shared_ptr<FakeExchangeTransport> recordingTransport() {
  // With an empty reply the client runs out of input as soon as it starts to read, which requestOf
  // relies on to end the call.
  return std::make_shared<FakeExchangeTransport>([](const std::string&) { return std::string(); });
}

// Makes one call on a new client and returns the bytes it sent. The call is expected to fail with
// a TTransportException once the request is recorded, and only that type is swallowed; any other
// error reaches the test. When nothing was sent the result is an empty string, so the caller's
// comparison fails without touching a missing first element.
template <class Fn>
std::string requestOf(Fn&& call) {
  auto transport = recordingTransport();
  auto client = clientOver(transport);
  try {
    call(*client);
  } catch (const TTransportException&) {
    // no reply
  }
  EXPECT_EQ(transport->requests().size(), 1u);
  return transport->requests().empty() ? std::string() : transport->requests().front();
}

TEST(OlvexSyncClientTest, WritesNonStrictMessagesWithTheArgumentsAsTheCompilersClientDoes) {
  {
    const std::string session = "s-1";
    const int32_t offset = 5, limit = 10;
    // The pargs structs hold pointers to the arguments and not copies, so the locals above must
    // live until the expected message has been built.
    olvex::OlvexService_getFriends_pargs args;
    args.sessionId = &session;
    args.offset = &offset;
    args.limit = &limit;
    // The 1 is the sequence id of a new client's first call. A non-strict header starts with the
    // length of the name, where a strict one starts with a version word.
    EXPECT_EQ(toHex(requestOf([](OlvexSync& c) { c.getFriends("s-1", 5, 10); })),
              toHex(callMessage("getFriends", 1, args, /*strict=*/false)));
  }
  {
    // The same identity is built once in each library's type. Only the provider is set, so a
    // client that also wrote the unset fields would produce a longer message.
    THIdentity identity;
    identity.provider = "facebook";
    const std::string session = "s-1";
    olvex::THIdentity generated;
    generated.__set_provider("facebook");
    olvex::OlvexService_removeIdentity_pargs args;
    args.sessionId = &session;
    args.identity = &generated;
    EXPECT_EQ(toHex(requestOf([&](OlvexSync& c) { c.removeIdentity("s-1", identity); })),
              toHex(callMessage("removeIdentity", 1, args, false)));
  }
  {
    // The receipt's length is given because it contains a zero byte, at which a plain literal
    // would end after "r". The byte 0xff never occurs in UTF-8, so the receipt has to travel as
    // raw bytes.
    const std::string session = "s-1", receipt("r\0\xff", 3), signature, checkpoint;
    olvex::OlvexService_validateIAP_pargs args;
    args.sessionId = &session;
    args.receipt = &receipt;
    args.signature = &signature;
    args.checkpoint = &checkpoint;
    EXPECT_EQ(toHex(requestOf([&](OlvexSync& c) { c.validateIAP("s-1", receipt, "", ""); })),
              toHex(callMessage("validateIAP", 1, args, false)));
  }
  {
    // INAPPROPRIATE_CONTENT travels as the i32 1.
    const std::string session = "s-1", activity = "a-9";
    // The compiler's struct has a plain i32 here, while the client takes the enum and has to write
    // its number.
    const int32_t reason = 1;
    olvex::OlvexService_reportActivity_pargs args;
    args.sessionId = &session;
    args.activityId = &activity;
    args.reportingReason = &reason;
    EXPECT_EQ(toHex(requestOf([](OlvexSync& c) {
                c.reportActivity("s-1", "a-9", THReportingReason::INAPPROPRIATE_CONTENT);
              })),
              toHex(callMessage("reportActivity", 1, args, false)));
  }
}

TEST(OlvexSyncClientTest, AnEmptyListIsSentAsAListOfSizeZero) {
  const std::string session = "s", provider = "facebook";
  // An empty list still takes five bytes after its field header: 0B for the element type, string,
  // and 00 00 00 00 for the size. Leaving the field out would make the message shorter.
  const std::vector<std::string> none;
  olvex::OlvexService_setFriendsByIdentity_pargs args;
  args.sessionId = &session;
  args.provider = &provider;
  args.providerIds = &none;
  EXPECT_EQ(toHex(requestOf(
                [](OlvexSync& c) { c.setFriendsByIdentity("s", "facebook", std::vector<std::string>{}); })),
            toHex(callMessage("setFriendsByIdentity", 1, args, false)));
}

TEST(OlvexSyncClientTest, AnalyticsEventsEncodedInAdvanceMakeTheSameMessage) {
  const auto properties = sampleValue<THSuperProperties>(1);
  // The empty list is tried as well, because it too has to be sent as a list.
  for (const auto& events : {sampleValue<std::vector<THAnalyticsBaseEvent>>(2), std::vector<THAnalyticsBaseEvent>{}}) {
    // The events are encoded once up front, and the client has to fit these bytes into the
    // message. Each requestOf uses its own client, so both messages carry the same sequence id and
    // can be compared whole.
    const Encoded<std::vector<THAnalyticsBaseEvent>> encoded{std::make_shared<const std::string>(encode(events))};
    EXPECT_EQ(toHex(requestOf([&](OlvexSync& c) { c.trackEncodedAnalyticsEvents("s-1", properties, encoded); })),
              toHex(requestOf([&](OlvexSync& c) { c.trackAnalyticsEvents("s-1", properties, events); })))
        << events.size() << " events";
  }
}

// The Thrift compiler's processor answering in process, with a handler of the test's own.
FakeExchangeTransport::Handler processorOf(std::shared_ptr<olvex::OlvexServiceIf> handler) {
  auto processor = std::make_shared<olvex::OlvexServiceProcessor>(std::move(handler));
  // Capturing the shared pointer keeps the processor, and the handler inside it, alive for as long
  // as the transport holds this function.
  return [processor](const std::string& request) {
    // COPY makes the buffer keep bytes of its own, so the const_cast never leads to a write into
    // the caller's request.
    auto in = std::make_shared<Buffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(request.data())),
                                       uint32_t(request.size()), Buffer::COPY);
    auto out = std::make_shared<Buffer>();
    auto inProtocol = std::make_shared<apache::thrift::protocol::TBinaryProtocol>(in);
    auto outProtocol = std::make_shared<apache::thrift::protocol::TBinaryProtocol>(out);  // strict replies
    // Runs the handler to its end before returning. Errors that the service declares become part
    // of the reply and do not leave this call as exceptions.
    processor->process(inProtocol, outProtocol, nullptr);
    return out->getBufferAsString();
  };
}

// Answers a few functions with fixed values and keeps the arguments it was given, so that a test
// can check both what arrived and what came back. The base class has a do-nothing body for each
// function, so only the ones used here are overridden.
struct RecordingHandler : olvex::OlvexServiceNull {
  std::string lastSession, lastReceipt;
  std::vector<std::string> lastIds;

  void getPublicUsersByIdentity(std::map<std::string, olvex::THPublicUser>& result,
                                const std::string& sessionId, const std::string&,
                                const std::vector<std::string>& providerIds) override {
    lastSession = sessionId;
    lastIds = providerIds;
    // The setter also marks the field as set; a value assigned directly would be left out of the
    // reply.
    for (const auto& id : providerIds) result[id].__set_displayName("user " + id);
  }
  void findTags(std::vector<std::string>& result, const std::string&, const olvex::THTagsQuery&) override {
    // Deliberately not in alphabetical order, so that a client that sorted the tags would be
    // noticed.
    result = {"#b", "#a"};
  }
  int32_t getFriendsCount(const std::string& sessionId) override {
    lastSession = sessionId;
    return 42;
  }
  void validateIAP(olvex::THReceipt& result, const std::string&, const std::string& receipt,
                   const std::string&, const std::string& checkpoint) override {
    lastReceipt = receipt;
    result.__set_checkpoint(checkpoint + "+1");
  }
  void updateUser(olvex::THPrivateUser&, const std::string&, const olvex::THPrivateUser&) override {
    olvex::THErrors errors;
    olvex::THError error;
    error.__set_errorCode(olvex::THErrorCode::InvalidSession);
    error.__set_errorMsg("expired");
    errors.__set_errors({error});
    // The processor catches this declared exception and writes it as a field of the result struct,
    // which is a different path from a message of type T_EXCEPTION.
    throw errors;
  }
};

TEST(OlvexSyncClientTest, ExchangesWithTheCompilersProcessor) {
  auto handler = std::make_shared<RecordingHandler>();
  auto transport = std::make_shared<FakeExchangeTransport>(processorOf(handler));
  auto client = clientOver(transport);

  const auto users =
      client->getPublicUsersByIdentity("s-7", "facebook", std::vector<std::string>{"f1", "f2", "f3"});
  EXPECT_EQ(handler->lastSession, "s-7");
  EXPECT_EQ(handler->lastIds, (std::vector<std::string>{"f1", "f2", "f3"}));
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users.at("f2").displayName, "user f2");

  EXPECT_EQ(client->findTags("s", THTagsQuery{}), (std::vector<std::string>{"#b", "#a"}));
  EXPECT_EQ(client->getFriendsCount("s-8"), 42);
  // The receipt starts with a zero byte, so without the length it would be empty. The handler must
  // get all three bytes.
  const std::string receipt("\x00\x01\x02", 3);
  EXPECT_EQ(client->validateIAP("s", receipt, "", "cp").checkpoint, "cp+1");
  EXPECT_EQ(handler->lastReceipt, receipt);

  try {
    client->updateUser("s", THPrivateUser{});
    FAIL() << "expected THErrors";
  } catch (const THErrors& errors) {
    ASSERT_TRUE(errors.errors.has_value());
    ASSERT_EQ(errors.errors->size(), 1u);
    EXPECT_EQ(errors.errors->front().errorCode, THErrorCode::InvalidSession);
    EXPECT_EQ(errors.errors->front().errorMsg, "expired");
  }
  // Five calls were made on this client, and the one that raised THErrors used up a sequence id
  // like the others.
  EXPECT_EQ(client->lastSequenceId(), 5);
}

// Builds a reply message: its header, then whatever `body` writes.
std::string replyMessage(const std::string& name, int32_t sequenceId, std::function<void(Protocol&)> body,
                         TMessageType type = apache::thrift::protocol::T_REPLY, bool strict = false) {
  auto buffer = std::make_shared<Buffer>();
  Protocol protocol(buffer, 0, 0, false, strict);
  protocol.writeMessageBegin(name, type, sequenceId);
  // No end call follows, since the binary protocol writes nothing for the end of a message. A body
  // may therefore also stop half way, which the test of damaged replies makes use of.
  body(protocol);
  return buffer->getBufferAsString();
}

// A result struct holding the given fields, in order.
std::function<void(Protocol&)> resultStruct(std::function<void(Protocol&)> fields) {
  // `fields` is copied into the lambda, which is called after this function has returned.
  return [fields](Protocol& p) {
    p.writeStructBegin("result");
    fields(p);
    // The stop byte is what ends a struct on the wire. The name and the end call add no bytes in
    // the binary protocol.
    p.writeFieldStop();
    p.writeStructEnd();
  };
}

void i32Field(Protocol& p, int16_t id, int32_t value) {
  // The binary protocol sends only the type and the id of a field, so the name can stay empty.
  p.writeFieldBegin("", apache::thrift::protocol::T_I32, id);
  p.writeI32(value);
  p.writeFieldEnd();
}

void errorsField(Protocol& p, const std::string& message) {
  THErrors errors;
  // The first emplace creates the list inside the optional, the second adds one error to it; the
  // next line then fills in the code of that same error.
  errors.errors.emplace().emplace_back().errorMsg = message;
  errors.errors->front().errorCode = THErrorCode::EMNotFound;
  // In a result struct the returned value has id 0 and the declared errors have id 1.
  p.writeFieldBegin("", apache::thrift::protocol::T_STRUCT, 1);
  WireCodec::write(p, errors);
  p.writeFieldEnd();
}

int32_t friendsCountFor(const std::string& reply) {
  // The reply can be captured by reference because the client and its single call end before this
  // function returns. It has to carry sequence id 1 to be accepted.
  auto transport = std::make_shared<FakeExchangeTransport>([&](const std::string&) { return reply; });
  return clientOver(transport)->getFriendsCount("s");
}

// Returns a copy of the error that `body` throws, so that its contents can be checked outside the
// catch block. The copy has exactly type E, so anything a derived class adds is lost. An exception
// of another type passes through and fails the test. When nothing is thrown there is no E to
// return, so the failure is recorded and a logic_error ends the test.
template <class E>
E thrownBy(const std::function<void()>& body) {
  try {
    body();
  } catch (const E& error) {
    return error;
  }
  ADD_FAILURE() << "nothing of the expected type was thrown";
  throw std::logic_error("unreachable");
}

TEST(OlvexSyncClientTest, ReadsTheResultFieldFirstAndSkipsWhatItDoesNotKnow) {
  // Both fields: the result wins.
  EXPECT_EQ(friendsCountFor(replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) {
                                           // The errors come first on the wire, so a reader that
                                           // stopped at the first field it knows would raise them
                                           // and never reach the 3.
                                           errorsField(p, "ignored");
                                           i32Field(p, 0, 3);
                                         }))),
            3);
  // Unknown fields before the result are skipped.
  EXPECT_EQ(friendsCountFor(replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) {
                                           // Neither id 9 nor id 4 belongs to this result. To step
                                           // over them the reader has to use their types: four
                                           // bytes for the i32, a length and then the text for the
                                           // string.
                                           i32Field(p, 9, 100);
                                           p.writeFieldBegin("", apache::thrift::protocol::T_STRING, 4);
                                           p.writeString(std::string("skip me"));
                                           p.writeFieldEnd();
                                           i32Field(p, 0, 4);
                                         }))),
            4);
  // Strict headers are accepted too.
  EXPECT_EQ(
      friendsCountFor(replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) { i32Field(p, 0, 5); }),
                                   apache::thrift::protocol::T_REPLY, /*strict=*/true)),
      5);
}

TEST(OlvexSyncClientTest, RaisesTheServersErrorsWhenThereIsNoResult) {
  const auto errors = thrownBy<THErrors>([] {
    friendsCountFor(
        replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) { errorsField(p, "nope"); })));
  });
  ASSERT_TRUE(errors.errors.has_value());
  EXPECT_EQ(errors.errors->front().errorMsg, "nope");
  EXPECT_EQ(errors.errors->front().errorCode, THErrorCode::EMNotFound);
}

// The answering form of processAppOpen gives the server's errors back as a value, and its result as
// processAppOpen would; what is not an answer (no result, a foreign reply) is still raised.
TEST(OlvexSyncClientTest, TheAppOpenAnswerHoldsTheServersErrorsInsteadOfRaisingThem) {
  // Each reply gets a new client, so all of them use sequence id 1. The answer is a variant of the
  // token and the server's errors.
  const auto answerTo = [](const std::string& reply) {
    auto transport = std::make_shared<FakeExchangeTransport>([&](const std::string&) { return reply; });
    return clientOver(transport)->answerProcessAppOpen("s", sampleValue<THProcessAppOpenRequest>(2));
  };
  const auto refused =
      answerTo(replyMessage("processAppOpen", 1, resultStruct([](Protocol& p) { errorsField(p, "no match"); })));
  ASSERT_TRUE(std::holds_alternative<THErrors>(refused));
  ASSERT_TRUE(std::get<THErrors>(refused).errors.has_value());
  EXPECT_EQ(std::get<THErrors>(refused).errors->front().errorMsg, "no match");

  const auto token = sampleValue<THTokenInfo>(4);
  const auto answered = answerTo(replyMessage("processAppOpen", 1, resultStruct([&](Protocol& p) {
                                                // Id 0 is the place of the returned value, here a
                                                // whole struct written by the SDK's own codec.
                                                p.writeFieldBegin("", apache::thrift::protocol::T_STRUCT, 0);
                                                WireCodec::write(p, token);
                                                p.writeFieldEnd();
                                              })));
  ASSERT_TRUE(std::holds_alternative<THTokenInfo>(answered));
  EXPECT_EQ(std::get<THTokenInfo>(answered), token);

  EXPECT_EQ(thrownBy<TApplicationException>([&] {
              // Field 3 is unknown and gets skipped, which leaves neither a result nor errors to
              // answer with.
              answerTo(replyMessage("processAppOpen", 1, resultStruct([](Protocol& p) { i32Field(p, 3, 1); })));
            }).getType(),
            TApplicationException::MISSING_RESULT);
  EXPECT_EQ(thrownBy<TApplicationException>([&] {
              // The body holds errors that would make a valid answer, so the exception shows that
              // the name in the header is checked before the contents count.
              answerTo(replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) { errorsField(p, "x"); })));
            }).getType(),
            TApplicationException::WRONG_METHOD_NAME);
}

TEST(OlvexSyncClientTest, RefusesRepliesThatDoNotAnswerTheCall) {
  struct Case {
    const char* what;
    std::string reply;
    TApplicationException::TApplicationExceptionType type;
    std::string message;  // empty: not pinned
  };
  // A well-formed result shared by the cases whose fault lies in the header, so that nothing else
  // can be the reason for the refusal.
  const auto result = resultStruct([](Protocol& p) { i32Field(p, 0, 1); });
  const Case cases[] = {
      {"only unknown fields",
       replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) { i32Field(p, 3, 1); })),
       TApplicationException::MISSING_RESULT, "Missing result"},
      {"field 0 of another type", replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) {
                                                 // The id is right but the type is not: a string
                                                 // where an i32 belongs. The field is passed over
                                                 // like an unknown one, and the text "7" is not
                                                 // converted.
                                                 p.writeFieldBegin("", apache::thrift::protocol::T_STRING, 0);
                                                 p.writeString(std::string("7"));
                                                 p.writeFieldEnd();
                                               })),
       TApplicationException::MISSING_RESULT, "Missing result"},
      {"wrong sequence id", replyMessage("getFriendsCount", 2, result),
       TApplicationException::BAD_SEQUENCE_ID, ""},
      {"wrong name", replyMessage("getFriends", 1, result), TApplicationException::WRONG_METHOD_NAME, ""},
      {"a call, not a reply", replyMessage("getFriendsCount", 1, result, apache::thrift::protocol::T_CALL),
       TApplicationException::INVALID_MESSAGE_TYPE, ""},
      {"the server's exception",
       replyMessage(
           "getFriendsCount", 1,
           [](Protocol& p) {
             // A message of type T_EXCEPTION carries this struct directly, without a result struct
             // around it.
             TApplicationException(TApplicationException::INTERNAL_ERROR, "boom").write(&p);
           },
           apache::thrift::protocol::T_EXCEPTION),
       TApplicationException::INTERNAL_ERROR, "boom"},
      {"an exception of a type the runtime does not define",
       replyMessage(
           "getFriendsCount", 1,
           [](Protocol& p) {
             // Written field by field so that the type number can be one for which the runtime has
             // no enumerator. The client has to report UNKNOWN and still keep the message.
             p.writeStructBegin("TApplicationException");
             p.writeFieldBegin("message", apache::thrift::protocol::T_STRING, 1);
             p.writeString(std::string("odd"));
             p.writeFieldEnd();
             p.writeFieldBegin("type", apache::thrift::protocol::T_I32, 2);
             p.writeI32(9478);
             p.writeFieldEnd();
             p.writeFieldStop();
             p.writeStructEnd();
           },
           apache::thrift::protocol::T_EXCEPTION),
       TApplicationException::UNKNOWN, "odd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case runs on a new client that expects sequence id 1, which is what makes the reply
    // with id 2 a wrong one.
    const auto error = thrownBy<TApplicationException>([&] { friendsCountFor(c.reply); });
    EXPECT_EQ(error.getType(), c.type);
    if (!c.message.empty()) {
      EXPECT_STREQ(error.what(), c.message.c_str());
    }
  }
}

TEST(OlvexSyncClientTest, DamagedRepliesFailWithoutAllocatingForAnnouncedSizes) {
  const std::string whole =
      replyMessage("getFriendsCount", 1, resultStruct([](Protocol& p) { i32Field(p, 0, 1); }));
  // The reply ends in 00 00 00 01 for the value and 00 for the stop byte. Cutting three bytes
  // leaves only the first two of the value, so the reader runs out of input in the middle of a
  // number.
  EXPECT_THROW(friendsCountFor(whole.substr(0, whole.size() - 3)), TTransportException);
  EXPECT_THROW(friendsCountFor(""), TTransportException);
  // A message name announced as 2 GB long.
  EXPECT_THROW(friendsCountFor(fromHex("7F FF FF FF 61 62")), TProtocolException);
  // A list result announced with a billion elements.
  auto transport = std::make_shared<FakeExchangeTransport>([](const std::string&) {
    // The body stops right after the list header, with no elements, stop byte or struct end, so
    // the announced size is all the client has to go by.
    return replyMessage("findTags", 1, [](Protocol& p) {
      p.writeStructBegin("result");
      p.writeFieldBegin("", apache::thrift::protocol::T_LIST, 0);
      p.writeListBegin(apache::thrift::protocol::T_STRING, 1000000000);
    });
  });
  EXPECT_THROW(clientOver(transport)->findTags("s", THTagsQuery{}), TProtocolException);
}

TEST(OlvexSyncClientTest, RefusesAbsentArgumentsBeforeSendingAnything) {
  // `name` is the argument that the error has to mention. Where several are absent, as in the
  // addFriend case, it is the first one.
  struct Case {
    const char* name;
    std::function<void(OlvexSync&)> call;
  };
  const Case cases[] = {
      {"text", [](OlvexSync& c) { c.echo(std::nullopt); }},
      {"sessionId", [](OlvexSync& c) { c.getFriendsCount(std::nullopt); }},
      {"sessionId", [](OlvexSync& c) { c.addFriend(std::nullopt, std::nullopt); }},
      {"providerIds", [](OlvexSync& c) { c.getPublicUsersByIdentity("s", "facebook", std::nullopt); }},
      {"signature", [](OlvexSync& c) { c.validateIAP("s", "r", std::nullopt, "cp"); }},
      {"request", [](OlvexSync& c) { c.authenticateSdk(std::nullopt); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A transport of its own for each case, so that an empty request list proves that this call
    // sent nothing.
    auto transport = recordingTransport();
    auto client = clientOver(transport);
    const auto error = thrownBy<NullPointerException>([&] { c.call(*client); });
    EXPECT_EQ(error.message(), c.name);
    EXPECT_TRUE(transport->requests().empty());
  }
}

int32_t sequenceIdOf(const std::string& request) {
  // Non-strict header: name length, name, type byte, sequence id.
  const auto nameLength = static_cast<size_t>(static_cast<unsigned char>(request[3]));
  // For getFriendsCount the name has 15 characters, so the id starts at byte 4 + 15 + 1 = 20. Only
  // the lowest byte of the length is read above, which limits this helper to names shorter than
  // 256 characters.
  const auto* id = reinterpret_cast<const unsigned char*>(request.data() + 4 + nameLength + 1);
  // The id is sent with its highest byte first. The bytes are read as unsigned because a negative
  // char would spread its sign over the higher bits.
  return int32_t(uint32_t(id[0]) << 24 | uint32_t(id[1]) << 16 | uint32_t(id[2]) << 8 | id[3]);
}

TEST(OlvexSyncClientTest, CountsSequenceIdsPerClientFromOne) {
  auto handler = std::make_shared<RecordingHandler>();
  auto transport = std::make_shared<FakeExchangeTransport>(processorOf(handler));
  auto client = clientOver(transport);
  // The processor copies the request's sequence id into its reply, so the second call, with id 2,
  // is accepted as well.
  EXPECT_EQ(client->getFriendsCount("s"), 42);
  EXPECT_EQ(client->getFriendsCount("s"), 42);
  ASSERT_EQ(transport->requests().size(), 2u);
  EXPECT_EQ(sequenceIdOf(transport->requests()[0]), 1);
  EXPECT_EQ(sequenceIdOf(transport->requests()[1]), 2);
}

TEST(OlvexSyncClientTest, PassesTransportErrorsAndWrapsUnexpectedOnes) {
  // IOException is one of the SDK's own exception types and has to reach the caller unchanged,
  // with its message.
  auto failing = std::make_shared<FakeExchangeTransport>(
      [](const std::string&) -> std::string { throw IOException(std::string("connection reset")); });
  const auto io = thrownBy<IOException>([&] { clientOver(failing)->getFriendsCount("s"); });
  EXPECT_EQ(io.message(), "connection reset");

  auto odd = std::make_shared<FakeExchangeTransport>(
      [](const std::string&) -> std::string { throw std::logic_error("odd"); });
  // A type the client does not expect is replaced by a RuntimeException with a fixed message. The
  // original stays reachable as its cause, so its text is not lost.
  const auto wrapped = thrownBy<RuntimeException>([&] { clientOver(odd)->getFriendsCount("s"); });
  EXPECT_EQ(wrapped.message(), "Unexpected exception");
  EXPECT_EQ(tellovant::sdk::internal::core::exception::messageOf(wrapped.cause()), "odd");
}

TEST(OlvexSyncClientTest, AClosedClientRefusesCallsAndClosesItsTransport) {
  auto transport = recordingTransport();
  auto client = clientOver(transport);
  client->close();
  EXPECT_TRUE(transport->closed());
  EXPECT_THROW(client->getFriendsCount("s"), IllegalStateException);
  // The refusal has to come before anything is written: the transport would have recorded even a
  // request that got no reply.
  EXPECT_TRUE(transport->requests().empty());
}

}  // namespace olvex_sync_client_test

/*
 * Runs remote calls over an in-memory Thrift transport, one request and one reply at a time. A
 * public method packs its arguments into a call struct and hands it to execute, or to answer when
 * the caller wants a reported error back as a value. There the arguments are checked, the request
 * is written and flushed, and the helpers at the top parse the reply left in the same buffer, so
 * write, flush and read must stay in that order. The calls share the protocol, its buffer, the
 * sequence counter and the running flag, and closing ends the client for good.
 */
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>

#include <tuple>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/generated/thrifty/olvex_sync_calls.h"
#include "sdk/internal/generated/thrifty/wire_codec.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::generated::thrifty {

namespace {

using apache::thrift::TApplicationException;
using apache::thrift::TException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TMemoryBuffer;
using core::exception::IllegalStateException;
using core::exception::IOException;
using core::exception::NullPointerException;
using core::exception::RuntimeException;

using Reader = WireReader<OlvexSyncClient::Protocol>;

// Refuses the call when one of its arguments is absent: NullPointerException naming the first one, in
// id order.
template <class Call>
void requireArguments(const Call& call) {
  // The field table is a tuple whose entries have different types, so it is unpacked with
  // std::apply and tested by a generic lambda. The comma fold runs left to right and the first
  // throw ends it, which is why the lowest absent id is the one reported.
  std::apply(
      [&](const auto&... defs) {
        const auto check = [&](const auto& def) {
          using Def = std::remove_cvref_t<decltype(def)>;
          if (!(call.*Def::member)) throw NullPointerException(std::string(def.name));
        };
        (check(defs), ...);
      },
      Call::fields());
}

// Filled by readMessageHeader and judged by readReply. The type stays a raw byte because the peer
// may send a value that is no TMessageType, and readReply prints that number in its error.
struct MessageHeader {
  std::string name;
  int8_t type = 0;
  int32_t sequenceId = 0;
};

// Reads a reply's message header in the strict or the non-strict form; a name longer than the bytes
// received fails before it is allocated.
MessageHeader readMessageHeader(Reader& reader, TMemoryBuffer& buffer) {
  using Protocol = OlvexSyncClient::Protocol;
  auto& protocol = reader.protocol();
  MessageHeader header;
  // The sign of the first word tells the two forms apart. A strict header opens with a version
  // word whose top bit is set, so it reads as negative; a non-strict one opens with the name's
  // length. For example, 0x80010002 is strict with type 2, a reply, while 00 00 00 04 announces a
  // four-byte name, followed by the type byte and the sequence id.
  int32_t first = 0;
  protocol.readI32(first);
  if (first < 0) {
    // Only the upper half of the word is the version: 0x80010002 masks to 0x80010000 and passes,
    // 0x80020002 masks to 0x80020000 and is refused. The low byte is the message type taken below.
    if ((first & Protocol::VERSION_MASK) != Protocol::VERSION_1) {
      throw TProtocolException(TProtocolException::BAD_VERSION, "Bad version identifier");
    }
    header.type = static_cast<int8_t>(first & 0x000000ff);
    reader.readString(header.name);
  } else {
    // The name's length has already been consumed as the first word, so the name cannot be read as
    // an ordinary length-prefixed string. The length check has to stay ahead of the resize, since
    // the number comes from the peer.
    reader.requireBytes("message name", 1, first);
    header.name.resize(static_cast<size_t>(first));
    // Reads straight from the transport under the protocol. The binary protocol keeps no
    // read-ahead of its own, so its next read continues right after the name. A zero length leaves
    // the name empty and reads nothing.
    if (first > 0)
      buffer.readAll(reinterpret_cast<uint8_t*>(header.name.data()), static_cast<uint32_t>(first));
    protocol.readByte(header.type);
  }
  // Both forms end with the sequence id, so the branches meet here with the reader at the same
  // point: the start of the message body.
  protocol.readI32(header.sequenceId);
  return header;
}

// The result struct of the reply to a `Call`.
template <class Call>
using Reply = SyncCallReply<typename Call::Result, Call::REPORTS_ERRORS>;

// Decodes the rest of the reply to `Call` sent with `sequenceId`: the header checks, then the result struct.
template <class Call>
Reply<Call> readReply(Reader& reader, TMemoryBuffer& buffer, int32_t sequenceId) {
  const MessageHeader header = readMessageHeader(reader, buffer);
  // Checked before the type, so that even an exception message is refused if it belongs to another
  // call: with 7 sent and 6 received, the body is never decoded. The unread bytes stay in the
  // buffer until the next call resets it.
  if (header.sequenceId != sequenceId) {
    throw TApplicationException(TApplicationException::BAD_SEQUENCE_ID,
                                "Unrecognized sequence id " + std::to_string(header.sequenceId) +
                                    ", expected " + std::to_string(sequenceId));
  }
  // An exception message is handled before the name comparison, so the peer's error reaches the
  // caller whatever method name its header carries.
  if (header.type == apache::thrift::protocol::T_EXCEPTION) {
    SyncCallApplicationError error;
    WireCodec::readInto(reader, error);
    // The type comes from the peer: a value the runtime does not define is reported as UNKNOWN
    // rather than stored in its enum.
    const int32_t type = error.type.value_or(TApplicationException::UNKNOWN);
    // The range test works because the runtime's codes run without gaps from UNKNOWN, 0, to
    // UNSUPPORTED_CLIENT_TYPE, 10. A received 6 is kept, while 11 or -1 becomes UNKNOWN; the
    // message text is kept in either case.
    const bool known = type >= TApplicationException::UNKNOWN &&
                       type <= TApplicationException::UNSUPPORTED_CLIENT_TYPE;
    throw TApplicationException(
        known ? static_cast<TApplicationException::TApplicationExceptionType>(type)
              : TApplicationException::UNKNOWN,
        error.message.value_or(""));
  }
  // This also catches a transport whose flush leaves the request in the buffer: the client would
  // read back its own message, with a matching sequence id and name, and stop here on type 1,
  // T_CALL.
  if (header.type != apache::thrift::protocol::T_REPLY) {
    throw TApplicationException(TApplicationException::INVALID_MESSAGE_TYPE,
                                "Invalid message type " + std::to_string(header.type));
  }
  if (header.name != Call::NAME) {
    throw TApplicationException(TApplicationException::WRONG_METHOD_NAME,
                                "Reply for " + header.name + " to a call of " + Call::NAME);
  }
  // Starts with its fields absent, and decoding sets those the peer sent. A reply with neither a
  // value nor an error is still returned from here; answerOf decides what that means.
  Reply<Call> reply;
  WireCodec::readInto(reader, reply);
  return reply;
}

// The reply's answer: its value, else the error record it reports, else MISSING_RESULT.
template <class Call>
Answer<typename Call::Result> answerOf(Reply<Call>& reply) {
  using Result = typename Call::Result;
  // A value wins if the peer sent both fields. The test is for presence, so a result of false, 0
  // or an empty list counts as an answer. The alternative is chosen by index, 0 for the value and
  // 1 for the error record, and the content is moved out, leaving the reply spent.
  if (reply.success) return Answer<Result>(std::in_place_index<0>, std::move(*reply.success));
  // Decided at compile time, so the errors member is needed only in replies of calls that report
  // errors. For the others an absent value leads directly to MISSING_RESULT.
  if constexpr (Call::REPORTS_ERRORS) {
    if (reply.errors) return Answer<Result>(std::in_place_index<1>, std::move(*reply.errors));
  }
  throw TApplicationException(TApplicationException::MISSING_RESULT, "Missing result");
}

}  // namespace

OlvexSyncClient::OlvexSyncClient(std::shared_ptr<Protocol> protocol) : protocol_(std::move(protocol)) {
  // The member is tested because the parameter has already been moved from. Throwing here means
  // the destructor does not run, so close can rely on a non-null protocol.
  if (!protocol_) throw NullPointerException(std::string("protocol"));
}

OlvexSyncClient::~OlvexSyncClient() {
  // A destructor is noexcept by default, so an exception leaving it would terminate the process.
  // After an explicit close this call returns at once.
  try {
    close();
  } catch (...) {
    // Closing releases the connection; nothing to report from a destructor.
  }
}

void OlvexSyncClient::close() {
  if (!running_) return;
  // Cleared before the transport is closed, so if that close throws, the client still counts as
  // closed: later calls are refused and a second close, including the destructor's, does not try
  // again.
  running_ = false;
  protocol_->getTransport()->close();
}

template <class Call>
typename Call::Result OlvexSyncClient::execute(Call call) {
  // Here a reported error record turns into an exception, while answer hands it back as a value.
  // Both templates are defined in this source file, so they can be instantiated only by code in
  // it, such as the methods below.
  return resultOf(answer(std::move(call)));
}

template <class Call>
Answer<typename Call::Result> OlvexSyncClient::answer(Call call) {
  // The exchange runs in the guard; the reply's answer is taken after it. MISSING_RESULT is of a type
  // the guard passes unchanged, so raising it outside changes nothing but the second unwind that
  // passing it on would cost.
  auto reply = [&] {
    try {
      // Arguments are checked before the running flag, so a call with an absent argument on a
      // closed client reports the argument. Both checks come before the buffer and the counter are
      // touched, so a call refused here uses up no sequence id.
      requireArguments(call);
      if (!running_) throw IllegalStateException(std::string("Cannot write to a closed service client"));
      auto& protocol = *protocol_;
      // The cast is unchecked, because getTransport returns the base transport type. It holds
      // because this protocol type is built over a TMemoryBuffer or a class derived from it.
      auto& buffer = *static_cast<TMemoryBuffer*>(protocol.getTransport().get());
      buffer.resetBuffer();  // drops whatever an earlier, failed call left unread
      // Incremented before use, so the first call carries 1. The id is spent even if the exchange
      // then fails; the next call takes a new one, and a reply to the failed call would not match
      // it.
      const int32_t sequenceId = ++sequenceId_;
      protocol.writeMessageBegin(Call::NAME, apache::thrift::protocol::T_CALL, sequenceId);
      WireCodec::write(protocol, call);
      protocol.writeMessageEnd();
      // The turning point of the exchange: before it the buffer holds the request, after it the
      // reply. Nothing may be read earlier or written later.
      buffer.flush();
      Reader reader(protocol);
      return readReply<Call>(reader, buffer, sequenceId);
    } catch (const THErrors&) {
      // A bare throw passes on the same exception object with its full type. The handlers up to
      // the catch-all let the known families through; the protocol and application errors raised
      // while reading the reply derive from TException and leave by the last of them.
      throw;
    } catch (const IOException&) {
      throw;
    } catch (const RuntimeException&) {
      throw;
    } catch (const TellovantException&) {
      throw;
    } catch (const TException&) {
      throw;
    } catch (...) {
      // Anything else, such as std::bad_alloc, is wrapped so callers meet a known type, with the
      // original exception attached as the cause.
      throw RuntimeException(std::string("Unexpected exception"), std::current_exception());
    }
  }();
  return answerOf<Call>(reply);
}

// The pattern for the methods below: arguments arrive by value and are moved into the call struct
// in the order of its members. The struct's type alone selects the remote method and the result
// type.
std::string OlvexSyncClient::echo(Arg<std::string> text) { return execute(EchoSyncCall{std::move(text)}); }

// Apart from echo, this is the only call that takes no session id.
THSdkAuthResponse OlvexSyncClient::authenticateSdk(Arg<THSdkAuthRequest> request) {
  return execute(AuthenticateSdkSyncCall{std::move(request)});
}

bool OlvexSyncClient::updateSession(Arg<std::string> sessionId, Arg<THSuperProperties> superProperties) {
  return execute(UpdateSessionSyncCall{std::move(sessionId), std::move(superProperties)});
}

THPrivateUser OlvexSyncClient::updateUser(Arg<std::string> sessionId, Arg<THPrivateUser> request) {
  return execute(UpdateUserSyncCall{std::move(sessionId), std::move(request)});
}

THPrivateUser OlvexSyncClient::addIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) {
  return execute(AddIdentitySyncCall{std::move(sessionId), std::move(identity)});
}

THPrivateUser OlvexSyncClient::removeIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) {
  return execute(RemoveIdentitySyncCall{std::move(sessionId), std::move(identity)});
}

THPrivateUser OlvexSyncClient::getPrivateUserByIdentity(Arg<std::string> sessionId,
                                                        Arg<THIdentity> identity) {
  return execute(GetPrivateUserByIdentitySyncCall{std::move(sessionId), std::move(identity)});
}

// Both arguments have the same type, so swapping them in the braces would still compile and send
// each under the other's field. The same care applies to the other calls with several string
// arguments.
THPublicUser OlvexSyncClient::getPublicUser(Arg<std::string> sessionId, Arg<std::string> id) {
  return execute(GetPublicUserSyncCall{std::move(sessionId), std::move(id)});
}

// An empty map is a normal result; a reply without the map raises MISSING_RESULT instead.
std::unordered_map<std::string, THPublicUser> OlvexSyncClient::getPublicUsersByIdentity(
    Arg<std::string> sessionId, Arg<std::string> provider, Arg<std::vector<std::string>> providerIds) {
  return execute(
      GetPublicUsersByIdentitySyncCall{std::move(sessionId), std::move(provider), std::move(providerIds)});
}

std::vector<THUserReference> OlvexSyncClient::findUsers(Arg<std::string> sessionId, Arg<THUsersQuery> query) {
  return execute(FindUsersSyncCall{std::move(sessionId), std::move(query)});
}

int32_t OlvexSyncClient::addFriend(Arg<std::string> sessionId, Arg<std::string> userId) {
  return execute(AddFriendSyncCall{std::move(sessionId), std::move(userId)});
}

int32_t OlvexSyncClient::addFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                              Arg<std::vector<std::string>> providerIds) {
  return execute(
      AddFriendsByIdentitySyncCall{std::move(sessionId), std::move(provider), std::move(providerIds)});
}

int32_t OlvexSyncClient::removeFriend(Arg<std::string> sessionId, Arg<std::string> userId) {
  return execute(RemoveFriendSyncCall{std::move(sessionId), std::move(userId)});
}

int32_t OlvexSyncClient::setFriends(Arg<std::string> sessionId, Arg<std::vector<std::string>> userIds) {
  return execute(SetFriendsSyncCall{std::move(sessionId), std::move(userIds)});
}

int32_t OlvexSyncClient::removeFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                                 Arg<std::vector<std::string>> providerIds) {
  return execute(
      RemoveFriendsByIdentitySyncCall{std::move(sessionId), std::move(provider), std::move(providerIds)});
}

// Adding, removing and setting friends by identity share the same parameters and return type, so
// only the call struct named here keeps them apart. The compiler would not notice the wrong one.
int32_t OlvexSyncClient::setFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                              Arg<std::vector<std::string>> providerIds) {
  return execute(
      SetFriendsByIdentitySyncCall{std::move(sessionId), std::move(provider), std::move(providerIds)});
}

bool OlvexSyncClient::isFriend(Arg<std::string> sessionId, Arg<std::string> userId) {
  return execute(IsFriendSyncCall{std::move(sessionId), std::move(userId)});
}

int32_t OlvexSyncClient::getFriendsCount(Arg<std::string> sessionId) {
  return execute(GetFriendsCountSyncCall{std::move(sessionId)});
}

// Only the absence of offset or limit is refused on this side; no range is checked here.
std::vector<THPublicUser> OlvexSyncClient::getFriends(Arg<std::string> sessionId, Arg<int32_t> offset,
                                                      Arg<int32_t> limit) {
  return execute(GetFriendsSyncCall{std::move(sessionId), std::move(offset), std::move(limit)});
}

std::vector<THSuggestedFriend> OlvexSyncClient::getSuggestedFriends(Arg<std::string> sessionId,
                                                                    Arg<int32_t> offset, Arg<int32_t> limit) {
  return execute(GetSuggestedFriendsSyncCall{std::move(sessionId), std::move(offset), std::move(limit)});
}

std::vector<THUserReference> OlvexSyncClient::getMentionFriends(Arg<std::string> sessionId) {
  return execute(GetMentionFriendsSyncCall{std::move(sessionId)});
}

THCreateTokenResponse OlvexSyncClient::createInviteUrl(Arg<std::string> sessionId,
                                                       Arg<THCreateTokenRequest> request) {
  return execute(CreateInviteUrlSyncCall{std::move(sessionId), std::move(request)});
}

THInviteProviders OlvexSyncClient::getInviteProviders(Arg<std::string> sessionId) {
  return execute(GetInviteProvidersSyncCall{std::move(sessionId)});
}

THTokenInfo OlvexSyncClient::processAppOpen(Arg<std::string> sessionId,
                                            Arg<THProcessAppOpenRequest> request) {
  return execute(ProcessAppOpenSyncCall{std::move(sessionId), std::move(request)});
}

// Sends the same call as processAppOpen but returns an error record reported by the server as the
// second alternative of the answer, sparing the caller a catch. Absent arguments, a closed client,
// and transport or protocol failures are still thrown.
Answer<THTokenInfo> OlvexSyncClient::answerProcessAppOpen(Arg<std::string> sessionId,
                                                          Arg<THProcessAppOpenRequest> request) {
  return answer(ProcessAppOpenSyncCall{std::move(sessionId), std::move(request)});
}

std::vector<THPublicUser> OlvexSyncClient::getReferredUsers(Arg<std::string> sessionId) {
  return execute(GetReferredUsersSyncCall{std::move(sessionId)});
}

std::vector<THActivityPost> OlvexSyncClient::getActivities(Arg<std::string> sessionId, Arg<std::string> feed,
                                                           Arg<THActivitiesQuery> query) {
  return execute(GetActivitiesSyncCall{std::move(sessionId), std::move(feed), std::move(query)});
}

std::vector<THActivityPost> OlvexSyncClient::getStickyActivities(Arg<std::string> sessionId,
                                                                 Arg<std::string> feed) {
  return execute(GetStickyActivitiesSyncCall{std::move(sessionId), std::move(feed)});
}

std::vector<THActivityPost> OlvexSyncClient::getComments(Arg<std::string> sessionId,
                                                         Arg<std::string> activityId,
                                                         Arg<THActivitiesQuery> query) {
  return execute(GetCommentsSyncCall{std::move(sessionId), std::move(activityId), std::move(query)});
}

std::vector<std::string> OlvexSyncClient::findTags(Arg<std::string> sessionId, Arg<THTagsQuery> query) {
  return execute(FindTagsSyncCall{std::move(sessionId), std::move(query)});
}

THActivityPost OlvexSyncClient::getActivity(Arg<std::string> sessionId, Arg<std::string> activityId) {
  return execute(GetActivitySyncCall{std::move(sessionId), std::move(activityId)});
}

THActivityPost OlvexSyncClient::postActivity(Arg<std::string> sessionId, Arg<std::string> feed,
                                             Arg<THActivityPostContent> activityPostContent) {
  return execute(PostActivitySyncCall{std::move(sessionId), std::move(feed), std::move(activityPostContent)});
}

THActivityPost OlvexSyncClient::postComment(Arg<std::string> sessionId, Arg<std::string> activityId,
                                            Arg<THActivityPostContent> activityPostContent) {
  return execute(
      PostCommentSyncCall{std::move(sessionId), std::move(activityId), std::move(activityPostContent)});
}

THActivityPost OlvexSyncClient::likeActivity(Arg<std::string> sessionId, Arg<std::string> activityId,
                                             Arg<bool> isLiked) {
  return execute(LikeActivitySyncCall{std::move(sessionId), std::move(activityId), std::move(isLiked)});
}

std::vector<THPostAuthor> OlvexSyncClient::getActivityLikers(Arg<std::string> sessionId,
                                                             Arg<std::string> activityId, Arg<int32_t> offset,
                                                             Arg<int32_t> limit) {
  return execute(GetActivityLikersSyncCall{std::move(sessionId), std::move(activityId), std::move(offset),
                                           std::move(limit)});
}

bool OlvexSyncClient::deleteActivity(Arg<std::string> sessionId, Arg<std::string> activityId) {
  return execute(DeleteActivitySyncCall{std::move(sessionId), std::move(activityId)});
}

bool OlvexSyncClient::reportActivity(Arg<std::string> sessionId, Arg<std::string> activityId,
                                     Arg<THReportingReason> reportingReason) {
  return execute(
      ReportActivitySyncCall{std::move(sessionId), std::move(activityId), std::move(reportingReason)});
}

bool OlvexSyncClient::trackAnalyticsEvents(Arg<std::string> sessionId,
                                           Arg<THSuperProperties> commonProperties,
                                           Arg<std::vector<THAnalyticsBaseEvent>> events) {
  return execute(
      TrackAnalyticsEventsSyncCall{std::move(sessionId), std::move(commonProperties), std::move(events)});
}

// Differs from trackAnalyticsEvents in the type of the events and in the call struct, whose own
// NAME the reply must repeat.
bool OlvexSyncClient::trackEncodedAnalyticsEvents(Arg<std::string> sessionId,
                                                  Arg<THSuperProperties> commonProperties,
                                                  Arg<Encoded<std::vector<THAnalyticsBaseEvent>>> events) {
  return execute(TrackEncodedAnalyticsEventsSyncCall{std::move(sessionId), std::move(commonProperties),
                                                     std::move(events)});
}

bool OlvexSyncClient::registerPushTarget(Arg<std::string> sessionId, Arg<THPushTarget> pushTargetData) {
  return execute(RegisterPushTargetSyncCall{std::move(sessionId), std::move(pushTargetData)});
}

bool OlvexSyncClient::setPushNotificationsEnabled(Arg<std::string> sessionId, Arg<bool> enabled) {
  return execute(SetPushNotificationsEnabledSyncCall{std::move(sessionId), std::move(enabled)});
}

bool OlvexSyncClient::isPushNotificationsEnabled(Arg<std::string> sessionId) {
  return execute(IsPushNotificationsEnabledSyncCall{std::move(sessionId)});
}

THNotificationsSummary OlvexSyncClient::sendPushNotification(Arg<std::string> sessionId,
                                                             Arg<THCustomNotification> notification) {
  return execute(SendPushNotificationSyncCall{std::move(sessionId), std::move(notification)});
}

std::vector<THNotification> OlvexSyncClient::getNotificationsList(Arg<std::string> sessionId,
                                                                  Arg<THNotificationsQuery> query) {
  return execute(GetNotificationsListSyncCall{std::move(sessionId), std::move(query)});
}

bool OlvexSyncClient::setNotificationsStatus(Arg<std::string> sessionId,
                                             Arg<THNotificationsSetStatusParams> query) {
  return execute(SetNotificationsStatusSyncCall{std::move(sessionId), std::move(query)});
}

int32_t OlvexSyncClient::getNotificationsCount(Arg<std::string> sessionId, Arg<THNotificationsQuery> query) {
  return execute(GetNotificationsCountSyncCall{std::move(sessionId), std::move(query)});
}

std::vector<THReceiptOld> OlvexSyncClient::parseIAP(Arg<std::string> sessionId, Arg<ByteString> receipt) {
  return execute(ParseIAPSyncCall{std::move(sessionId), std::move(receipt)});
}

// Receipt and signature share the type ByteString, so their order in the braces is not guarded by
// the compiler. The checkpoint is as mandatory as the rest if it is in the call's field table,
// since requireArguments makes no exceptions.
THReceipt OlvexSyncClient::validateIAP(Arg<std::string> sessionId, Arg<ByteString> receipt,
                                       Arg<ByteString> signature, Arg<std::string> checkpoint) {
  return execute(ValidateIAPSyncCall{std::move(sessionId), std::move(receipt), std::move(signature),
                                     std::move(checkpoint)});
}

}  // namespace tellovant::sdk::internal::generated::thrifty

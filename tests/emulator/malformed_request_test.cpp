/*
 * Sends hand-built Thrift messages to the emulator and checks how each kind of bad input is
 * refused. Small helpers assemble binary-protocol bytes, the fixture's server receives them by
 * HTTP POST, and `DecodedReply` splits the answer into header and body. A body whose header cannot
 * be read gets HTTP 400, while a readable header with a bad call gets HTTP 200 carrying a Thrift
 * exception. Two tests go around HTTP, to the endpoint or the guarded reader, to try bodies above
 * the fixture's small size cap. Several tests end with a normal echo to show that the server still
 * answers.
 */
#include <string>

#include <gtest/gtest.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

#include "emulator/src/emulator_server.h"
#include "emulator/src/request_guard.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using apache::thrift::TApplicationException;
using testing::DecodedReply;
using testing::RawReply;

// The unsigned copy makes the shifts well defined for negative values, and each cast keeps the low
// eight bits: 4 becomes 00 00 00 04 and -1 becomes FF FF FF FF.
std::string bigEndian(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
          static_cast<char>(bits)};
}

// A non-strict call header.
std::string callHeader(const std::string& function, int32_t sequenceId, char type = 1) {
  // For "echo" with sequence id 1 this is 00 00 00 04, the four letters, 01 and 00 00 00 01: 13
  // bytes. Type 1 is a call and 2 a reply. Arguments follow directly, ending in a zero stop byte.
  return bigEndian(static_cast<int32_t>(function.size())) + function + type + bigEndian(sequenceId);
}

// A field header of the binary protocol.
std::string field(char type, int16_t id) { return {type, static_cast<char>(id >> 8), static_cast<char>(id)}; }

// A list header, and a string with its length.
std::string list(char elementType, int32_t count) { return elementType + bigEndian(count); }
// The length always matches the value, so cases that need a false length write their bytes by
// hand. `text("s")` is five bytes.
std::string text(const std::string& value) { return bigEndian(static_cast<int32_t>(value.size())) + value; }

class MalformedRequestTest : public ::testing::Test {
 protected:
  MalformedRequestTest() : server_(options()) { server_.start(); }

  // Static because the constructor calls it to build `server_`, before any member exists. The cap
  // of 4096 bytes lets a 5000-character echo exceed it, but also limits what the other tests can
  // post.
  static EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.maxRequestBytes = 4096;
    return options;
  }

  // A failed `ASSERT_EQ` here leaves only this helper, not the calling test. It does keep
  // `DecodedReply` from parsing a body that is no Thrift reply.
  void expectStillServing() {
    const RawReply reply = testing::post(server_, testing::echoMessage("still here"));
    ASSERT_EQ(reply.status, 200);
    DecodedReply decoded(reply.body);
    EXPECT_EQ(decoded.read<olvex::OlvexService_echo_result>().success, "still here");
  }

  EmulatorServer server_;
};

TEST_F(MalformedRequestTest, BodiesWithoutAReadableMessageHeaderGetHttp400) {
  // Binary cases pass an explicit length because a plain literal would end at its first zero byte.
  // "ec" is a separate literal because the letters are hex digits and would otherwise extend the
  // `\x04` escape.
  const std::string cases[] = {
      "",
      "xyzzy",                                               // a name length far beyond the body
      std::string("\x80\x02\x00\x01\x00\x00\x00\x04", 8),    // a strict header of another version
      std::string("\x00\x00\x00\x04" "ec", 6),               // cut inside the name
      std::string("\xFF\xFF\xFF\xFF", 4),
      callHeader("echo", 1, '\xFF') + '\x00',                          // a message type that names none
      std::string("\x80\x01\x00\xFF", 4) + text("echo") + bigEndian(1) + '\x00',
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(::testing::PrintToString(body));
    const RawReply reply = testing::post(server_, body);
    EXPECT_EQ(reply.status, 400);
    // `rfind` with position 0 can only match at the start, so 0 means the body begins with this
    // prefix; the rest of the message is left open.
    EXPECT_EQ(reply.body.rfind("Malformed Thrift message: ", 0), 0u) << reply.body;
  }
  // Refused bodies are recorded too, one entry for each of the seven cases. This is checked before
  // `expectStillServing` sends a request of its own.
  EXPECT_EQ(server_.requests().size(), 7u);
  // The first case is the empty body, so its entry has neither a function name nor bytes.
  EXPECT_EQ(server_.requests().all().front().function, "");
  EXPECT_EQ(server_.requests().all().front().body, "");
  expectStillServing();
}

// The media type is compared without regard to case and parameters after ";" are ignored, but a
// longer name that merely starts the same is refused.
TEST_F(MalformedRequestTest, OnlyThriftContentIsAccepted) {
  const struct {
    const char* contentType;
    int status;
  } cases[] = {
      {"application/x-thrift", 200},
      {"Application/X-Thrift", 200},
      {"application/x-thrift; charset=binary", 200},
      {"application/x-thrifty", 400},
      {"text/plain", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    const RawReply reply = testing::post(server_, testing::echoMessage("x"), c.contentType);
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 400) {
      EXPECT_EQ(reply.body, "Content-Type must be application/x-thrift");
    }
  }
}

TEST_F(MalformedRequestTest, ReadableHeadersWithBadCallsGetAThriftException) {
  // Sequence id 4 differs from the helper's default of 1, so the check on the reply shows that the
  // id is taken from the request.
  const std::string echo = testing::echoMessage("hello", 4);
  // A struct in field 1 holds 1000 more, each in field 9 of the one before. The 1002 zero bytes
  // close those, the outer struct and the argument list, so only the depth is wrong. The size is
  // 24 + 3 + 3000 + 1002 = 4029 bytes, just under the cap of 4096; more levels would get HTTP 413
  // instead.
  std::string deep = callHeader("authenticateSdk", 4) + std::string("\x0C\x00\x01", 3);
  for (int i = 0; i < 1000; ++i) deep += std::string("\x0C\x00\x09", 3);
  deep += std::string(1002, '\x00');

  // Cutting three bytes from the echo removes the stop byte and the last two letters, so a string
  // of five announces more than the three bytes left. The string and list cases announce
  // 0x7FFFFFFF, the largest positive 32-bit size.
  const struct {
    const char* name;
    std::string body;
    std::string function;
    TApplicationException::TApplicationExceptionType type;
  } cases[] = {
      {"arguments cut short", echo.substr(0, echo.size() - 3), "echo", TApplicationException::PROTOCOL_ERROR},
      {"string longer than the body", callHeader("echo", 4) + std::string("\x0B\x00\x01\x7F\xFF\xFF\xFF", 7), "echo",
       TApplicationException::PROTOCOL_ERROR},
      {"list longer than the body",
       callHeader("setFriends", 4) + std::string("\x0F\x00\x02\x0B\x7F\xFF\xFF\xFF", 8), "setFriends",
       TApplicationException::PROTOCOL_ERROR},
      {"structs nested too deep", deep, "authenticateSdk", TApplicationException::PROTOCOL_ERROR},
      {"unknown function", callHeader("noSuchFunction", 4) + '\x00', "noSuchFunction",
       TApplicationException::UNKNOWN_METHOD},
      {"reply instead of call", callHeader("echo", 4, 2) + '\x00', "echo", TApplicationException::INVALID_MESSAGE_TYPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RawReply reply = testing::post(server_, c.body);
    ASSERT_EQ(reply.status, 200);
    DecodedReply decoded(reply.body);
    // The exception repeats the function name and sequence id of the call, which is how a client
    // matches a reply to its request.
    EXPECT_EQ(decoded.header.name, c.function);
    EXPECT_EQ(decoded.header.sequenceId, 4);
    EXPECT_EQ(decoded.header.type, apache::thrift::protocol::T_EXCEPTION);
    EXPECT_EQ(decoded.read<TApplicationException>().getType(), c.type);
  }
  expectStillServing();
}

// Bytes the generated code would read with undefined behaviour (a type byte that names no type) or
// that would make it allocate far beyond the body: each is refused with the reply of other malformed
// arguments and leaves the (sanitizer-built) emulator serving.
TEST_F(MalformedRequestTest, HostileArgumentsAreRefusedBeforeAnyCodeReadsThem) {
  // A valid first field, so that in the cases using it the reader gets as far as the bad bytes in
  // a later field.
  const std::string session = field(0x0B, 1) + text("s");
  // One hundred lists of one list each, around an empty list of strings. Every count is true and
  // the stop byte is there, so the depth is the only reason to refuse it.
  std::string nested = callHeader("setFriends", 4) + session + field(0x0F, 2);
  for (int i = 0; i < 100; ++i) nested += list(0x0F, 1);
  nested += list(0x0B, 0) + '\x00';

  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      // 26 bytes: the first field, where the session id goes, has type 0xFF.
      {"field type 0xFF", callHeader("getFriendsCount", 4) + std::string("\xFF\x00", 2)},
      {"field type 0xFF in a struct", callHeader("authenticateSdk", 4) + field(0x0C, 1) + std::string("\xFF\x00\x01\x00\x00", 5)},
      {"element type 0xFF", callHeader("setFriends", 4) + session + field(0x0F, 2) + list('\xFF', 0) + '\x00'},
      {"map key type 0xFF",
       callHeader("updateUser", 4) + session + field(0x0C, 2) + field(0x0D, 5) + "\xFF\x0B" + bigEndian(0) + std::string(2, '\x00')},
      // The schema reads structs from this list of bytes: the byte 0xFF becomes a field type.
      {"list of bytes read as structs",
       callHeader("trackAnalyticsEvents", 4) + session + field(0x0F, 3) + list(0x03, 1) + '\xFF' + '\x00'},
      {"negative string size", callHeader("echo", 4) + field(0x0B, 1) + bigEndian(-1) + '\x00'},
      {"containers nested too deep", nested},
      {"unknown function with a bad field type", callHeader("noSuchFunction", 4) + std::string("\xFF\x00", 2)},
  };
  // The header takes 4 + 15 + 1 + 4 = 24 bytes and the broken field two more; this keeps the size
  // named in the table true.
  ASSERT_EQ(cases[0].body.size(), 26u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RawReply reply = testing::post(server_, c.body);
    ASSERT_EQ(reply.status, 200);
    DecodedReply decoded(reply.body);
    EXPECT_EQ(decoded.header.type, apache::thrift::protocol::T_EXCEPTION);
    const auto exception = decoded.read<TApplicationException>();
    // This holds for the unknown function as well: its arguments are checked before the name is
    // looked up, or the type would be `UNKNOWN_METHOD` as in the test with clean arguments.
    EXPECT_EQ(exception.getType(), TApplicationException::PROTOCOL_ERROR);
    EXPECT_EQ(std::string(exception.what()).rfind("Malformed arguments: ", 0), 0u) << exception.what();
  }
  expectStillServing();
}

TEST_F(MalformedRequestTest, AnnouncedElementsMustBeInTheBodyAndCheapToDecode) {
  // Ends right after the field header of the events list, so each case appends its own list header
  // and elements.
  const std::string events = callHeader("trackAnalyticsEvents", 4) + field(0x0B, 1) + text("s") + field(0x0F, 3);
  // Each id has seven digits and takes 4 + 7 = 11 bytes, so 20000 of them fill 220000 bytes. The
  // announced count is true, and a large but honest list must pass.
  std::string userIds = callHeader("setFriends", 4) + field(0x0B, 1) + text("s") + field(0x0F, 2) + list(0x0B, 20000);
  for (int i = 0; i < 20000; ++i) userIds += text(std::to_string(1000000 + i));
  userIds += '\x00';

  // The first case announces far more structs than its 100 bytes can hold. The second is complete,
  // 70000 stop bytes for the structs and one for the arguments, so only the decoding cost can
  // refuse it.
  const struct {
    const char* name;
    std::string body;
    bool refused;
  } cases[] = {
      {"four million structs announced", events + list(0x0C, 4000000) + std::string(100, '\x00'), true},
      // Each empty struct takes one byte of the body and a hundred and more in memory.
      {"seventy thousand empty structs", events + list(0x0C, 70000) + std::string(70001, '\x00'), true},
      {"twenty thousand user ids", userIds, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Straight to the endpoint: these bodies are larger than the server's cap in this test.
    const SdkReply reply = server_.endpoint().handle({{"Content-Type", "application/x-thrift"}}, c.body);
    DecodedReply decoded(reply.body);
    if (c.refused) {
      ASSERT_EQ(decoded.header.type, apache::thrift::protocol::T_EXCEPTION);
      EXPECT_EQ(decoded.read<TApplicationException>().getType(), TApplicationException::PROTOCOL_ERROR);
    } else {
      EXPECT_EQ(decoded.header.type, apache::thrift::protocol::T_REPLY);  // refusing the session "s"
    }
  }
}

// The generated code reads a list by the schema's element type, whatever type the list announces:
// the protocol it reads through charges every announced element at the largest element's cost.
TEST(GuardedReaderTest, RefusesListsTooCostlyWhateverElementTypeTheyAnnounce) {
  // Starts at the first field, without a call header, because `args.read` expects only the
  // arguments. The list announces 70000 booleans of one byte each, though the schema's user ids
  // are strings.
  std::string arguments = field(0x0F, 2) + list(0x02, 70000) + std::string(70000, '\x00') + '\x00';
  // `OBSERVE` makes the buffer point into `arguments` without copying it, so the string must stay
  // alive and unchanged until the read is over.
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
      reinterpret_cast<uint8_t*>(arguments.data()), static_cast<uint32_t>(arguments.size()),
      apache::thrift::transport::TMemoryBuffer::OBSERVE);
  olvex::OlvexService_setFriends_args args;
  try {
    args.read(guardedReader(buffer, arguments.size()).get());
    // Reached only when the read returns normally; the count shows how much was decoded.
    FAIL() << "read " << args.userIds.size() << " user ids";
  } catch (const apache::thrift::protocol::TProtocolException& e) {
    EXPECT_EQ(e.getType(), apache::thrift::protocol::TProtocolException::SIZE_LIMIT);
  }
}

TEST_F(MalformedRequestTest, UnknownFunctionIsNamedInTheException) {
  DecodedReply reply(testing::post(server_, callHeader("noSuchFunction", 1) + '\x00').body);
  EXPECT_STREQ(reply.read<TApplicationException>().what(), "Invalid method name: 'noSuchFunction'");
}

TEST_F(MalformedRequestTest, BodiesOverTheCapAreRefused) {
  const RawReply reply = testing::post(server_, testing::echoMessage(std::string(5000, 'a')));
  EXPECT_EQ(reply.status, 413);
  // Unlike malformed bodies, which are recorded, a body over the cap leaves no entry in the
  // request log.
  EXPECT_EQ(server_.requests().size(), 0u);
  expectStillServing();
}

}  // namespace
}  // namespace tellovant::emulator

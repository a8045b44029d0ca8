#include <string>

#include <gtest/gtest.h>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using apache::thrift::TApplicationException;
using testing::DecodedReply;
using testing::RawReply;

// A non-strict call header.
std::string callHeader(const std::string& function, int32_t sequenceId, char type = 1) {
  const auto size = static_cast<uint32_t>(function.size());
  std::string header = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                        static_cast<char>(size)};
  header += function;
  header += type;
  header += std::string("\x00\x00\x00", 3) + static_cast<char>(sequenceId);
  return header;
}

class MalformedRequestTest : public ::testing::Test {
 protected:
  MalformedRequestTest() : server_(options()) { server_.start(); }

  static EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.maxRequestBytes = 4096;
    return options;
  }

  void expectStillServing() {
    const RawReply reply = testing::post(server_, testing::echoMessage("still here"));
    ASSERT_EQ(reply.status, 200);
    DecodedReply decoded(reply.body);
    EXPECT_EQ(decoded.read<olvex::OlvexService_echo_result>().success, "still here");
  }

  EmulatorServer server_;
};

TEST_F(MalformedRequestTest, BodiesWithoutAReadableMessageHeaderGetHttp400) {
  const std::string cases[] = {
      "",
      "xyzzy",                                               // a name length far beyond the body
      std::string("\x80\x02\x00\x01\x00\x00\x00\x04", 8),    // a strict header of another version
      std::string("\x00\x00\x00\x04" "ec", 6),               // cut inside the name
      std::string("\xFF\xFF\xFF\xFF", 4),
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(::testing::PrintToString(body));
    const RawReply reply = testing::post(server_, body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body.rfind("Malformed Thrift message: ", 0), 0u) << reply.body;
  }
  EXPECT_EQ(server_.requests().size(), 5u);
  EXPECT_EQ(server_.requests().all().front().function, "");
  expectStillServing();
}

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
  const std::string echo = testing::echoMessage("hello", 4);
  std::string deep = callHeader("authenticateSdk", 4) + std::string("\x0C\x00\x01", 3);
  for (int i = 0; i < 1000; ++i) deep += std::string("\x0C\x00\x09", 3);
  deep += std::string(1002, '\x00');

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
    EXPECT_EQ(decoded.header.name, c.function);
    EXPECT_EQ(decoded.header.sequenceId, 4);
    EXPECT_EQ(decoded.header.type, apache::thrift::protocol::T_EXCEPTION);
    EXPECT_EQ(decoded.read<TApplicationException>().getType(), c.type);
  }
  expectStillServing();
}

TEST_F(MalformedRequestTest, UnknownFunctionIsNamedInTheException) {
  DecodedReply reply(testing::post(server_, callHeader("noSuchFunction", 1) + '\x00').body);
  EXPECT_STREQ(reply.read<TApplicationException>().what(), "Invalid method name: 'noSuchFunction'");
}

TEST_F(MalformedRequestTest, BodiesOverTheCapAreRefused) {
  const RawReply reply = testing::post(server_, testing::echoMessage(std::string(5000, 'a')));
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(server_.requests().size(), 0u);
  expectStillServing();
}

}  // namespace
}  // namespace tellovant::emulator

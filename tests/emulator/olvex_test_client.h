// Helpers for driving the emulator from tests: the generated service client over HTTP, and raw
// exchanges for the cases a well-behaved client cannot produce or would hide (faults, bad input).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <thrift/TApplicationException.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/THttpClient.h>
#include <thrift/transport/TSocket.h>
#include <thrift/transport/TBufferTransports.h>

#include "OlvexService.h"
#include "emulator/src/emulator_server.h"
#include "emulator/src/message_header.h"

namespace tellovant::emulator::testing {

using apache::thrift::protocol::TBinaryProtocolT;
using apache::thrift::transport::TMemoryBuffer;
using MemoryProtocol = TBinaryProtocolT<TMemoryBuffer>;

// A clock the test moves by hand, in whole seconds.
struct ManualClock {
  std::atomic<int64_t> seconds{1700000000};
  EmulatorState::Clock clock() {
    return [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds.load())); };
  }
};

// The generated client, speaking HTTP to one emulator's "/sdk" on a connection of its own.
class OlvexTestClient {
 public:
  explicit OlvexTestClient(int port, int receiveTimeoutMs = 5000, bool strictHeaders = true) {
    socket_ = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", port);
    socket_->setRecvTimeout(receiveTimeoutMs);
    http_ = std::make_shared<apache::thrift::transport::THttpClient>(socket_, "127.0.0.1", "/sdk");
    auto protocol = std::make_shared<apache::thrift::protocol::TBinaryProtocol>(http_, 0, 0, false, strictHeaders);
    client_ = std::make_unique<olvex::OlvexServiceClient>(protocol);
    http_->open();
  }
  ~OlvexTestClient() { http_->close(); }

  olvex::OlvexServiceClient* operator->() { return client_.get(); }

 private:
  std::shared_ptr<apache::thrift::transport::TSocket> socket_;
  std::shared_ptr<apache::thrift::transport::THttpClient> http_;
  std::unique_ptr<olvex::OlvexServiceClient> client_;
};

// A user of the emulator with an open session.
struct TestAccount {
  std::string sessionId;
  std::string userId;
  std::string password;
};

// Opens a session for a new anonymous user of `appId` through `client`, named `displayName` when given.
inline TestAccount signUp(OlvexTestClient& client, EmulatorState& state,
                          const std::optional<std::string>& displayName = std::nullopt,
                          const std::string& appId = EmulatorServer::kDefaultAppId) {
  olvex::THSdkAuthRequest request;
  request.__set_appId(appId);
  olvex::THSdkAuthResponse response;
  client->authenticateSdk(response, request);
  if (displayName) {
    olvex::THPrivateUser update;
    update.__set_displayName(*displayName);
    state.updateUserById(response.user.id, update);
  }
  return {response.sessionId, response.user.id, response.user.password};
}

// The ids of the records, in order.
template <class Record>
std::vector<std::string> idsOf(const std::vector<Record>& records) {
  std::vector<std::string> ids;
  for (const Record& record : records) ids.push_back(record.id);
  return ids;
}

// The first error the call reports; fails the test when it reports none.
inline olvex::THError errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const olvex::THErrors& errors) {
    if (errors.__isset.errors && !errors.errors.empty()) return errors.errors.front();
    ADD_FAILURE() << "THErrors without errors";
    return {};
  }
  ADD_FAILURE() << "the call succeeded";
  return {};
}

// Opens a session for a new anonymous user of `appId`: its session id and user id.
inline std::pair<std::string, std::string> signUpAnonymous(int port, const std::string& appId) {
  olvex::THSdkAuthRequest request;
  request.__set_appId(appId);
  olvex::THSdkAuthResponse response;
  OlvexTestClient(port)->authenticateSdk(response, request);
  return {response.sessionId, response.user.id};
}

// A new invite link of the session's user for `channelId`, with `params` when there are any.
inline olvex::THCreateTokenResponse createInviteLink(int port, const std::string& sessionId, const std::string& channelId,
                                                     std::map<std::string, std::string> params = {}) {
  olvex::THCreateTokenRequest request;
  request.__set_providerId(channelId);
  if (!params.empty()) request.__set_linkParams(std::move(params));
  olvex::THCreateTokenResponse result;
  OlvexTestClient(port)->createInviteUrl(result, sessionId, request);
  return result;
}

// A request message holding `args` (a generated "_pargs" or "_args" struct).
template <class Args>
std::string callMessage(const std::string& function, int32_t sequenceId, const Args& args, bool strict = true,
                        apache::thrift::protocol::TMessageType type = apache::thrift::protocol::T_CALL) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  MemoryProtocol protocol(buffer, 0, 0, false, strict);
  protocol.writeMessageBegin(function, type, sequenceId);
  args.write(&protocol);
  protocol.writeMessageEnd();
  return buffer->getBufferAsString();
}

inline std::string echoMessage(const std::string& text, int32_t sequenceId = 1, bool strict = false) {
  olvex::OlvexService_echo_pargs args;
  args.text = &text;
  return callMessage("echo", sequenceId, args, strict);
}

struct RawReply {
  int status = 0;
  std::string contentType;
  std::string body;
};

// POSTs `body` to the emulator's "/sdk" as it is.
inline RawReply post(const EmulatorServer& server, const std::string& body,
                     const std::string& contentType = "application/x-thrift") {
  httplib::Client client("127.0.0.1", server.port());
  auto result = client.Post("/sdk", body, contentType.c_str());
  if (!result) return {};
  return {result->status, result->get_header_value("Content-Type"), result->body};
}

// A reply split into its header and a protocol positioned at its body.
struct DecodedReply {
  std::string bytes;
  MessageHeader header;
  std::shared_ptr<TMemoryBuffer> buffer;
  std::shared_ptr<MemoryProtocol> protocol;

  explicit DecodedReply(std::string body)
      : bytes(std::move(body)),
        header(MessageHeader::read(bytes)),
        buffer(std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(bytes.data()),
                                               static_cast<uint32_t>(bytes.size()), TMemoryBuffer::OBSERVE)),
        protocol(std::make_shared<MemoryProtocol>(buffer)) {
    buffer->consume(static_cast<uint32_t>(header.size));
  }
  DecodedReply(const DecodedReply&) = delete;
  DecodedReply& operator=(const DecodedReply&) = delete;

  template <class Result>
  Result read() {
    Result result;
    result.read(protocol.get());
    return result;
  }
};

}  // namespace tellovant::emulator::testing

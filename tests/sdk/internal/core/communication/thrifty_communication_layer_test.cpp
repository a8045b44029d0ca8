/*
 * Sends one authentication through the layer and checks that secret values stay out of the log
 * while still reaching the subscriber. The answer is a real Thrift message, encoded in memory and
 * served by a fake transport, so the layer decodes it as it would a server's reply. A recording
 * printer collects the log lines, which are compared with the expected masked forms and then
 * searched for each secret, together with the text forms of the records themselves.
 */
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/network/olvex_client_factory.h"
#include "sdk/internal/generated/thrifty/olvex_sync_calls.h"
#include "sdk/internal/generated/thrifty/wire_codec.h"
#include "sdk/usermanagement/auth_request.h"
#include "tests/support/fake_exchange_transport.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/reactive_recording_subscriber.h"

namespace thrifty_communication_layer_test {

using tellovant::sdk::internal::core::communication::CoreSessionRepoHolder;
using tellovant::sdk::internal::core::communication::ThriftyCommunicationLayer;
using tellovant::sdk::internal::core::network::OlvexClientFactory;
using tellovant::sdk::usermanagement::AuthRequest;
using tellovant::sdk::usermanagement::AuthResponse;
using tellovant::test_support::clientOver;
using tellovant::test_support::FakeExchangeTransport;
using tellovant::test_support::FakeSuperProperties;
using tellovant::test_support::LogRecordingEnvironment;
using tellovant::test_support::RecordingSubscriber;
using tellovant::test_support::recordingLogPrinter;
using namespace tellovant::sdk::internal::generated::thrifty;

// The layer's logger is made on first use, after the environment has set the level and printer it copies.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogRecordingEnvironment);

// Hands out clients whose every call is answered with `reply`.
class CannedReplyFactory final : public OlvexClientFactory {
 public:
  explicit CannedReplyFactory(std::string reply) : reply_(std::move(reply)) {}
  std::shared_ptr<OlvexSync> create() override {
    // The handler ignores the request bytes and reads reply_ through this, so the factory must
    // outlive the clients it hands out.
    return clientOver(std::make_shared<FakeExchangeTransport>([this](const std::string&) { return reply_; }));
  }

 private:
  const std::string reply_;
};

// The reply message to the first call of a new client.
template <class Result>
std::string replyTo(const char* function, const Result& result) {
  // Encodes the message header and the result record into memory, in the form a client reads from
  // its transport.
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  OlvexSyncClient::Protocol protocol(buffer);
  // The last argument is the sequence id. It is fixed at 1, which fits because create() makes a
  // new client each time.
  protocol.writeMessageBegin(function, apache::thrift::protocol::T_REPLY, 1);
  SyncCallReply<Result, true> reply;
  // Filling the success field makes the reply a normal result and not a server error.
  reply.success = result;
  WireCodec::write(protocol, reply);
  return buffer->getBufferAsString();
}

TEST(ThriftyCommunicationLayerTest, AuthenticationLogsNoSecretOfTheRequestOrTheReply) {
  // Values to be hidden start with "secret-", while ordinary ones such as "user-1" and "sender-7"
  // must stay readable.
  THSdkAuthResponse response;
  response.sessionId = "secret-session-id";
  // This and the references below point into the response's own optionals and vector. They are
  // used again at the end, so nothing may reassign those members or add another identity in
  // between.
  auto& user = response.user.emplace();
  user.id = "user-1";
  user.password = "secret-user-password";
  auto& identity = user.identities.emplace().emplace_back();
  identity.provider = "facebook";
  identity.providerId = "fb-1";
  identity.accessToken = "secret-access-token";
  auto& platform = response.appPlatformProperties.emplace();
  platform.pushNotificationsPrivateKeyDev = "secret-private-key-dev";
  platform.pushNotificationsPrivateKeyProd = "secret-private-key-prod";
  platform.pushNotificationsCertificateDev = "secret-certificate-dev";
  platform.pushNotificationsCertificateProd = "secret-certificate-prod";
  platform.pushNotificationsAppKey = "secret-app-key";
  platform.iapPublicKey = "secret-iap-key";
  platform.pushNotificationsSenderId = "sender-7";
  response.applicationInfo.emplace().name = "App";
  // Read back from the response, so the list follows the values set above. Only the first entry
  // belongs to the request, and front() supplies it below.
  const std::vector<std::string> secrets{"secret-request-password", *response.sessionId, *user.password,
                                         *identity.accessToken, *platform.pushNotificationsPrivateKeyDev,
                                         *platform.pushNotificationsPrivateKeyProd,
                                         *platform.pushNotificationsCertificateDev,
                                         *platform.pushNotificationsCertificateProd,
                                         *platform.pushNotificationsAppKey, *platform.iapPublicKey};

  // The response is encoded here, so fields set on it after this point would not reach the layer.
  ThriftyCommunicationLayer layer(std::make_shared<CannedReplyFactory>(replyTo("authenticateSdk", response)),
                                  std::make_shared<CoreSessionRepoHolder>());
  auto request = std::make_shared<AuthRequest>();
  request->setAppId(std::string("app"));
  request->setUserId(std::string("user-1"));
  request->setPassword(secrets.front());
  request->setSuperProperties(std::make_shared<FakeSuperProperties>());
  // The printer is shared, so earlier lines are dropped just before the call; otherwise the count
  // of two below would not hold.
  recordingLogPrinter()->clear();
  auto subscriber = std::make_shared<RecordingSubscriber<std::shared_ptr<AuthResponse>>>();
  // The results are read straight after this line, so the call has to finish within subscribe.
  layer.authenticateSdk(request).subscribe(subscriber);

  ASSERT_EQ(subscriber->items().size(), 1u);
  EXPECT_EQ(subscriber->items().front()->getSessionId(), response.sessionId);  // the values themselves arrive
  const auto lines = recordingLogPrinter()->lines();
  // One line before the call and one after it. The assertion also guards the indexing that
  // follows.
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 can only match at the start, so this is a prefix test that leaves the
  // rest of the line open.
  EXPECT_EQ(lines[0].rfind("[DEBUG] Tellovant_ThriftyCommunicationLayer: Calling authenticateSdk with params: "
                           "{request=THSdkAuthRequest{appId=app, userId=user-1, password=***, ",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("[DEBUG] Tellovant_ThriftyCommunicationLayer: Call to authenticateSdk succeed, "
                           "response: [THSdkAuthResponse{sessionId=***, user=THPrivateUser{id=user-1, password=***,",
                           0),
            0u)
      << lines[1];
  // Neighbouring fields are checked as one run, which also fixes their order and shows that the
  // sender id between masked fields stays visible.
  for (const char* masked :
       {"accessToken=***", "pushNotificationsPrivateKeyDev=***, pushNotificationsPrivateKeyProd=***, "
                           "pushNotificationsCertificateDev=***, pushNotificationsCertificateProd=***",
        "pushNotificationsAppKey=***, pushNotificationsSenderId=sender-7", "iapPublicKey=***}"}) {
    EXPECT_NE(lines[1].find(masked), std::string::npos) << masked;
  }
  // The record text forms the log lines are made of.
  const std::vector<std::string> textForms{lines[0], lines[1], response.toString(), platform.toString(),
                                           user.toString(), identity.toString()};
  // Ten secrets against six texts make sixty searches. The nested records are searched on their
  // own as well, since each must mask its fields even when printed without its parent.
  for (const auto& secret : secrets) {
    for (const auto& text : textForms) EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
}

}  // namespace thrifty_communication_layer_test

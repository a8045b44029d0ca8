// An expired session through the real HTTP path: the pipeline renews it through the re-authentication
// steps (here: an anonymous authentication through the same layer) and runs the call again with the new
// session id, at most three times.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "emulator/src/fault.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "tests/integration/pipeline_fixture.h"
#include "tests/support/injection_scoped_default_injector.h"

namespace tellovant::integration {
namespace {

using core::func::ReauthenticationSteps;
using emulator::Fault;
using sdk::usermanagement::AuthResponse;
using sdk::usermanagement::UserCredentials;

// Renews the session anonymously through the layer under test and stores it in the fixture's session.
class LayerReauthenticationSteps final : public ReauthenticationSteps {
 public:
  // All three are shared with the fixture, so a renewed id lands in the same repository from which
  // the layer's next attempt takes its session id.
  LayerReauthenticationSteps(std::shared_ptr<ThriftyCommunicationLayer> layer,
                             std::shared_ptr<core::SuperProperties> properties,
                             std::shared_ptr<core::repository::CoreSessionRepo> session)
      : layer_(std::move(layer)), properties_(std::move(properties)), session_(std::move(session)) {}

  // Yields null credentials whatever the app id. The authenticate step ignores its argument, so
  // null is enough for an anonymous renewal.
  std::shared_ptr<LoadUserCredentialsStep> newLoadUserCredentialsFromLocalStorageFunc() override {
    return sdk::internal::functional::func1<std::optional<core::AppId>, std::shared_ptr<UserCredentials>>(
        [](std::optional<core::AppId>) { return std::shared_ptr<UserCredentials>(); });
  }
  // The lambda copies the shared pointers instead of capturing `this`, so the returned step stays
  // usable without this object. The request passes through the same layer and therefore takes a
  // client from the factory and appears in the request log.
  std::shared_ptr<AuthenticateStep> newAuthenticateFunc() override {
    return sdk::internal::functional::func1<std::shared_ptr<UserCredentials>,
                                            sdk::internal::functional::reactive::Observable<std::shared_ptr<AuthResponse>>>(
        [layer = layer_, properties = properties_](std::shared_ptr<UserCredentials>) {
          auto request = std::make_shared<sdk::usermanagement::AuthRequest>();
          request->setAppId(std::string(emulator::EmulatorServer::kDefaultAppId));
          request->setSuperProperties(properties);
          return layer->authenticateSdk(request);
        });
  }
  std::shared_ptr<SaveSessionDataStep> newSaveSessionDataToSessionRepoFunc() override {
    return sdk::internal::functional::func1<std::shared_ptr<AuthResponse>, std::shared_ptr<AuthResponse>>(
        [session = session_](std::shared_ptr<AuthResponse> answer) {
          // The id must be stored before the refused call is repeated, or the repeat would carry
          // the expired one. Only the id is replaced; the other session data stays as the
          // fixture's authenticate() left it.
          session->setSessionId(answer->getSessionId());
          return answer;
        });
  }

 private:
  std::shared_ptr<ThriftyCommunicationLayer> layer_;
  std::shared_ptr<core::SuperProperties> properties_;
  std::shared_ptr<core::repository::CoreSessionRepo> session_;
};

class PipelineReauthenticationTest : public PipelineFixture {
 protected:
  // The fixture's base part is already built here, so `layer`, `holder` and `session` are ready to
  // be injected.
  PipelineReauthenticationTest() {
    resolver->injectComponentInstance<CoreSessionRepoHolder>(holder);
    resolver->injectComponentInstance<ReauthenticationSteps>(
        std::make_shared<LayerReauthenticationSteps>(layer, superProperties, session));
    authenticate();
    // Drops the opening authentication from the log, so the tests count only renewals. Otherwise
    // the first test would find two authenticateSdk requests instead of one.
    server.requests().clear();
  }

  // Must stay declared before `injector`, whose initializer uses it: members are initialized in
  // declaration order.
  std::shared_ptr<core::component::ComponentResolver> resolver = std::make_shared<core::component::ComponentResolver>();
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<core::component::Injector>(resolver)};
};

TEST_F(PipelineReauthenticationTest, ExpiredSessionIsRenewedAndTheCallRunsAgainWithTheNewId) {
  // Copied before the call, because the renewal overwrites the id in the repository.
  const auto expired = session->getSessionId();
  // The fault hits one request only, so the second updateSession is answered.
  server.faults().arm(Fault::expiredSession().forFunction("updateSession"));

  auto outcome = run(layer->updateSession(superProperties));
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  EXPECT_EQ(outcome.items.size(), 1u);

  const auto calls = server.requests().of("updateSession");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].sessionId, expired);
  EXPECT_NE(calls[1].sessionId, expired);
  // Being different from the old id is not enough: the repeat must carry the very id that the save
  // step stored.
  EXPECT_EQ(calls[1].sessionId, session->getSessionId());
  EXPECT_EQ(requestsOf("authenticateSdk"), 1u);
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_InvalidSessionHandlerFunc: session expired, re-authenticate").size(), 1u);
}

TEST_F(PipelineReauthenticationTest, AFourthExpiredSessionEndsTheCallWith202) {
  // Only isFriend is refused, so each renewal itself succeeds. The first attempt and three repeats
  // make 4 isFriend requests, with 3 authentications between them; the fourth refusal ends the
  // call.
  server.faults().arm(Fault::expiredSession().forFunction("isFriend").times(Fault::kUnlimited));
  auto outcome = run(layer->isFriend(std::string("u")));
  EXPECT_EQ(outcome.code(), sdk::ErrorCode::SDK_NOT_INITIALIZED);
  EXPECT_EQ(requestsOf("isFriend"), 4u);
  EXPECT_EQ(requestsOf("authenticateSdk"), 3u);
}

TEST_F(PipelineReauthenticationTest, TimeOutsAndExpiredSessionsShareOneCallsBudgets) {
  const auto late = heldBack().forFunction("updateSession");
  // Faults are used up in the order they are armed, one per updateSession request: held back,
  // expired, held back. The fourth request finds none left and is answered.
  server.faults().arm(late);
  server.faults().arm(Fault::expiredSession().forFunction("updateSession"));
  server.faults().arm(late);
  // updateSession held back, expired, the authentication, updateSession held back, answered.
  factory->expectClients({true, false, false, true, false});
  auto outcome = run(layer->updateSession(superProperties));
  ASSERT_EQ(outcome.error, nullptr) << core::exception::toStringOf(outcome.error);
  EXPECT_EQ(requestsOf("updateSession"), 4u);
  EXPECT_EQ(requestsOf("authenticateSdk"), 1u);
  // One pause for each of the two time-outs; the renewal adds none.
  EXPECT_EQ(sleeper->durations().size(), 2u);
}

TEST_F(PipelineReauthenticationTest, AuthenticationIsNotItselfReauthenticated) {
  // The same kind of error makes other calls renew their session. Here it must end the call at
  // once, since renewing would mean authenticating again; a second authenticateSdk request would
  // show up in the count below.
  server.faults().arm(Fault::serverError(olvex::THErrorCode::InvalidSession, "no").forFunction("authenticateSdk"));
  auto request = std::make_shared<sdk::usermanagement::AuthRequest>();
  request->setAppId(std::string(emulator::EmulatorServer::kDefaultAppId));
  request->setSuperProperties(superProperties);
  auto outcome = run(layer->authenticateSdk(request));
  EXPECT_EQ(outcome.code(), sdk::ErrorCode::SDK_NOT_INITIALIZED);
  EXPECT_EQ(requestsOf("authenticateSdk"), 1u);
}

}  // namespace
}  // namespace tellovant::integration

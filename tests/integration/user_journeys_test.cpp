// What a host app lives through with the user feature, against the emulator over real HTTP: the first
// and later starts with stored credentials, credentials of another app, an expired session renewed in
// the middle of a call, and the session update after a language change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OlvexService.h"
#include "emulator/src/fault.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/socialgraph/get_friends_count_use_case.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/update_session_use_case.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/users_fixture.h"

namespace tellovant::integration {
namespace {

using core::LocalStorageKey;
using emulator::Fault;
using sdk::usermanagement::PrivateUserAccessHelper;
using sdk::usermanagement::UpdateSessionUseCase;

class UserJourneysTest : public UsersFixture {
 protected:
  // The request of every authentication the emulator received, in order.
  std::vector<olvex::THSdkAuthRequest> authentications() {
    std::vector<olvex::THSdkAuthRequest> sent;
    for (const auto& request : server.requests().of("authenticateSdk")) {
      sent.push_back(argumentsOf<olvex::OlvexService_authenticateSdk_args>(request).request);
    }
    return sent;
  }
};

TEST_F(UserJourneysTest, FreshInstallCreatesAnAnonymousUserAndStoresItsCredentials) {
  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  const auto sent = authentications();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].appId, emulator::EmulatorServer::kDefaultAppId);
  EXPECT_FALSE(sent[0].__isset.userId);
  EXPECT_FALSE(sent[0].__isset.password);
  EXPECT_TRUE(sent[0].__isset.sessionProperties);

  const auto password = PrivateUserAccessHelper(*user).getPassword();
  ASSERT_TRUE(password && !password->empty());
  EXPECT_EQ(storage->getString(LocalStorageKey::USER_ID), user->getId());
  EXPECT_EQ(storage->getString(LocalStorageKey::APP_ID), emulator::EmulatorServer::kDefaultAppId);
  // The password is kept in the protected store only, never among the plain entries.
  EXPECT_EQ(storage->protectedPassword(), password);
  for (const auto& [key, value] : storage->snapshot()) {
    EXPECT_NE(key, LocalStorageKey::PASSWORD);
    const auto* text = std::get_if<std::string>(&value);
    EXPECT_TRUE(text == nullptr || *text != *password) << key;
  }
  EXPECT_TRUE(linesWith(*password).empty());
  EXPECT_TRUE(server.state().findSession(*env.session->getSessionId()));
}

TEST_F(UserJourneysTest, SecondStartSignsInAsTheStoredUser) {
  const auto first = signIn();
  ASSERT_NE(first, nullptr);
  env.startNewSession();  // the next app start
  const auto second = signIn();
  ASSERT_NE(second, nullptr);

  EXPECT_EQ(second->getId(), first->getId());
  const auto sent = authentications();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].userId, first->getId());
  // The emulator's log keeps the password masked.
  const auto password = PrivateUserAccessHelper(*first).getPassword().value_or("");
  EXPECT_EQ(sent[1].password, emulator::MaskedSecret::of(password).text());
}

TEST_F(UserJourneysTest, CredentialsOfAnotherAppAreNotUsedAndGetReplaced) {
  storage->putString(LocalStorageKey::USER_ID, "1000001");
  storage->putString(LocalStorageKey::PASSWORD, "other-apps-password");
  storage->putString(LocalStorageKey::APP_ID, "another-app");

  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  const auto sent = authentications();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].__isset.userId);
  EXPECT_EQ(storage->getString(LocalStorageKey::USER_ID), user->getId());
  EXPECT_EQ(storage->protectedPassword(), PrivateUserAccessHelper(*user).getPassword());
  EXPECT_EQ(storage->getString(LocalStorageKey::APP_ID), emulator::EmulatorServer::kDefaultAppId);
}

TEST_F(UserJourneysTest, AnExpiredSessionIsRenewedWithTheStoredCredentialsInTheMiddleOfACall) {
  core::component::SharedComponentHelper::registerSharedComponentProviders(*env.resolver);
  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  const auto expired = env.session->getSessionId();
  server.state().makeFriends(*user->getId(), server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId);
  server.state().expireAllSessions();
  server.requests().clear();

  auto count = std::make_shared<AwaitedCallback<int32_t>>();
  InjectorClass::create<sdk::socialgraph::GetFriendsCountUseCase>()->execute(count);
  await(count);
  ASSERT_FALSE(count->failure) << count->failure->toString();
  EXPECT_EQ(count->value, 1);

  const auto sent = authentications();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].userId, user->getId());
  const auto calls = server.requests().of("getFriendsCount");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].sessionId, expired);
  EXPECT_EQ(calls[1].sessionId, env.session->getSessionId());
  EXPECT_NE(env.session->getSessionId(), expired);
  // The renewal keeps the user: it is the same one, held and stored as before.
  EXPECT_EQ(currentUser(), user);
  EXPECT_EQ(storage->getString(LocalStorageKey::USER_ID), user->getId());
}

TEST_F(UserJourneysTest, SessionUpdateSendsThePropertiesOfTheMomentAndOnlyLogsAFailure) {
  ASSERT_NE(signIn(), nullptr);
  const auto sessionId = *env.session->getSessionId();
  superProperties->sdkLanguage = "de";
  InjectorClass::create<UpdateSessionUseCase>()->execute();
  env.runMainUntil([&] {
    const auto open = server.state().findSession(sessionId);
    return open && open->properties && open->properties->sdkLanguage == "de";
  });

  server.faults().arm(Fault::serverError(olvex::THErrorCode::UnknownError, "down").forFunction("updateSession"));
  InjectorClass::create<UpdateSessionUseCase>()->execute();
  env.runMainUntil([&] { return !linesWith("UpdateSessionUseCase callback failure").empty(); });
  EXPECT_EQ(server.requests().of("updateSession").size(), 2u);
}

}  // namespace
}  // namespace tellovant::integration

// Registering for push: asking the platform, sending the device token as a push target, and the
// session's push configuration and language holders the registration reads.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"
#include "sdk/pushnotifications/register_for_push_notifications_use_case.h"
#include "sdk/pushnotifications/register_on_push_server_func.h"
#include "tests/support/stub_communication_layer.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::pushnotifications {
namespace {

using internal::core::OperationSystem;
using internal::core::component::ComponentKeys;
using internal::core::component::InjectorClass;
using internal::core::repository::RepositoryScope;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::l10n::LocalizationAppRepo;

// One recorded registerPushTarget call. The defaulted equality compares all four fields, so a
// whole vector of calls can be checked in one EXPECT_EQ, where a missing, extra or reordered call
// fails too.
struct Target {
  std::optional<std::string> token, language;
  OperationSystem platform;
  std::optional<bool> sandbox;
  friend bool operator==(const Target&, const Target&) = default;
};

// Stands in for the server by noting each push target it is given and reporting success.
class PushTargetServer final : public test_support::StubCommunicationLayer {
 public:
  Observable<Void> registerPushTarget(OptionalText token, OptionalText language, OperationSystem platform,
                                      std::optional<bool> iosSandbox) override {
    // The call is recorded when the method is invoked, not when the returned Observable is
    // subscribed to, so `targets` lists invocations in order.
    targets.push_back({std::move(token), std::move(language), platform, iosSandbox});
    return Observable<Void>::just(Void{});
  }
  std::vector<Target> targets;
};

class PushRegistrationTest : public ::testing::Test {
 protected:
  // Registers `token` as the use case's step does, subscribing at once.
  void registerToken(std::optional<std::string> token) {
    // A new function object is made for each token, and its outcome is not looked at here; the
    // tests judge by what reached `server->targets`.
    InjectorClass::create<RegisterOnPushServerFunc>()->call(std::move(token)).subscribe();
  }

  // Must stay declared before `env`: members are initialised in declaration order, and `env` is
  // built from this pointer.
  std::shared_ptr<PushTargetServer> server = std::make_shared<PushTargetServer>();
  test_support::UseCaseTestResolver env{server};
};

TEST_F(PushRegistrationTest, ThePlatformIsAskedWithTheFlagAndTheHostsRequestAlwaysAsksWithTrue) {
  InjectorClass::create<RegisterForPushNotificationsFunc>()->callVoid(false);
  EXPECT_EQ(env.pushRegistrator->refusals, 1);
  InjectorClass::create<RegisterForPushNotificationsFunc>()->callVoid(true);
  // The use case takes no flag, yet it has to count as a registration: callVoid(true) gives the
  // first, this gives the second, and the refusal count stays at 1 from the callVoid(false) above.
  RegisterForPushNotificationsUseCase().execute();
  EXPECT_EQ(env.pushRegistrator->registrations, 2);
  EXPECT_EQ(env.pushRegistrator->refusals, 1);

  // Built directly instead of through InjectorClass::create, the function is expected to throw
  // rather than reach the platform.
  EXPECT_THROW(RegisterForPushNotificationsFunc().callVoid(true), internal::core::exception::NullPointerException);
}

TEST_F(PushRegistrationTest, EveryReportedTokenIsSentWithTheCurrentLanguageAndNoSandboxFlagUnlessRegistered) {
  // The test changes the language through the repository taken from `env`, so the second
  // registration shows that the language is read at registration time.
  auto language = env.repository<LocalizationAppRepo>();
  registerToken(std::string("token-a"));
  language->setUserLanguageCode(std::string("de"));
  registerToken(std::string("token-a"));
  // Overridden after two registrations, so the first two rows keep an empty sandbox flag and the
  // third carries true.
  env.resolver->overrideComponentInstance(ComponentKeys::IOS_SANDBOX, std::make_shared<bool>(true));
  registerToken(std::string("token-b"));
  // "token-a" appears twice, first without a language and then with "de": a repeated token is sent
  // again, not dropped as a duplicate.
  EXPECT_EQ(server->targets, (std::vector<Target>{{"token-a", std::nullopt, OperationSystem::IOS, std::nullopt},
                                                  {"token-a", "de", OperationSystem::IOS, std::nullopt},
                                                  {"token-b", "de", OperationSystem::IOS, true}}));
}

TEST_F(PushRegistrationTest, HoldersOfTheSessionsPushConfigurationAndTheUsersLanguage) {
  PushNotificationsConfigSessionRepo configs;
  EXPECT_EQ(configs.getScope(), RepositoryScope::SESSION);
  EXPECT_EQ(configs.getConfigs(), nullptr);
  auto config = std::make_shared<const PushNotificationsConfig>(true, std::string("sender-1"));
  configs.setConfigs(config);
  // Compares shared pointers, so the holder has to return the same object, not an equal copy.
  EXPECT_EQ(configs.getConfigs(), config);

  LocalizationAppRepo language;
  EXPECT_EQ(language.getScope(), RepositoryScope::APP);
  EXPECT_EQ(language.getUserLanguageCode(), std::nullopt);
  language.setUserLanguageCode(std::string("pt-br"));
  EXPECT_EQ(language.getUserLanguageCode(), "pt-br");
}

}  // namespace
}  // namespace tellovant::sdk::pushnotifications

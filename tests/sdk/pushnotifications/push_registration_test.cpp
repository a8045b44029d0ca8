// Registering for push: asking the platform, sending the device token as a push target, and the
// session's push configuration and language holders the registration reads.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"
#include "sdk/pushnotifications/register_for_push_notifications_use_case.h"
#include "sdk/pushnotifications/register_on_push_server_func.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/stub_communication_layer.h"

namespace tellovant::sdk::pushnotifications {
namespace {

using internal::core::OperationSystem;
using internal::core::SuperProperties;
using internal::core::communication::CommunicationLayer;
using internal::core::component::ComponentKeys;
using internal::core::component::ComponentResolver;
using internal::core::component::Injector;
using internal::core::component::InjectorClass;
using internal::core::repository::RepositoryScope;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::l10n::LocalizationAppRepo;

class RecordingRegistrator final : public PushRegistrator {
 public:
  void registerForPushNotifications(bool flag) override { flags.push_back(flag); }
  std::vector<bool> flags;
};

struct Target {
  std::optional<std::string> token, language;
  OperationSystem platform;
  std::optional<bool> sandbox;
  friend bool operator==(const Target&, const Target&) = default;
};

class PushTargetServer final : public test_support::StubCommunicationLayer {
 public:
  Observable<Void> registerPushTarget(OptionalText token, OptionalText language, OperationSystem platform,
                                      std::optional<bool> iosSandbox) override {
    targets.push_back({std::move(token), std::move(language), platform, iosSandbox});
    return Observable<Void>::just(Void{});
  }
  std::vector<Target> targets;
};

class PushRegistrationTest : public ::testing::Test {
 protected:
  PushRegistrationTest() {
    resolver->injectComponentInstance<PushRegistrator>(registrator);
    resolver->injectComponentInstance<CommunicationLayer>(server);
    resolver->injectComponentInstance<SuperProperties>(superProperties);
  }

  // Registers `token` as the use case's step does, subscribing at once.
  void registerToken(std::optional<std::string> token) {
    InjectorClass::create<RegisterOnPushServerFunc>()->call(std::move(token)).subscribe();
  }

  std::shared_ptr<RecordingRegistrator> registrator = std::make_shared<RecordingRegistrator>();
  std::shared_ptr<PushTargetServer> server = std::make_shared<PushTargetServer>();
  std::shared_ptr<test_support::FakeSuperProperties> superProperties =
      std::make_shared<test_support::FakeSuperProperties>();
  std::shared_ptr<ComponentResolver> resolver = std::make_shared<ComponentResolver>();
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<Injector>(resolver)};
};

TEST_F(PushRegistrationTest, ThePlatformIsAskedWithTheFlagAndTheHostsRequestAlwaysAsksWithTrue) {
  InjectorClass::create<RegisterForPushNotificationsFunc>()->callVoid(false);
  InjectorClass::create<RegisterForPushNotificationsFunc>()->callVoid(true);
  RegisterForPushNotificationsUseCase().execute();
  EXPECT_EQ(registrator->flags, (std::vector<bool>{false, true, true}));

  EXPECT_THROW(RegisterForPushNotificationsFunc().callVoid(true), internal::core::exception::NullPointerException);
}

TEST_F(PushRegistrationTest, EveryReportedTokenIsSentWithTheCurrentLanguageAndNoSandboxFlagUnlessRegistered) {
  auto language = resolver->getRepository<LocalizationAppRepo>();
  registerToken(std::string("token-a"));
  language->setUserLanguageCode(std::string("de"));
  registerToken(std::string("token-a"));
  EXPECT_EQ(server->targets, (std::vector<Target>{{"token-a", std::nullopt, OperationSystem::IOS, std::nullopt},
                                                  {"token-a", "de", OperationSystem::IOS, std::nullopt}}));

  for (const bool sandbox : {true, false}) {
    SCOPED_TRACE(sandbox);
    server->targets.clear();
    auto withSandbox = std::make_shared<ComponentResolver>();
    withSandbox->injectComponentInstance<CommunicationLayer>(server);
    withSandbox->injectComponentInstance<SuperProperties>(superProperties);
    withSandbox->injectTestRepository(language);
    withSandbox->overrideComponentInstance(ComponentKeys::IOS_SANDBOX, std::make_shared<bool>(sandbox));
    test_support::InjectionScopedDefaultInjector scoped{std::make_shared<Injector>(withSandbox)};
    registerToken(std::string("token-b"));
    EXPECT_EQ(server->targets, (std::vector<Target>{{"token-b", "de", OperationSystem::IOS, sandbox}}));
  }
}

TEST_F(PushRegistrationTest, HoldersOfTheSessionsPushConfigurationAndTheUsersLanguage) {
  PushNotificationsConfigSessionRepo configs;
  EXPECT_EQ(configs.getScope(), RepositoryScope::SESSION);
  EXPECT_EQ(configs.getConfigs(), nullptr);
  auto config = std::make_shared<const PushNotificationsConfig>(true, std::string("sender-1"));
  configs.setConfigs(config);
  EXPECT_EQ(configs.getConfigs(), config);

  LocalizationAppRepo language;
  EXPECT_EQ(language.getScope(), RepositoryScope::APP);
  EXPECT_EQ(language.getUserLanguageCode(), std::nullopt);
  language.setUserLanguageCode(std::string("pt-br"));
  EXPECT_EQ(language.getUserLanguageCode(), "pt-br");
}

}  // namespace
}  // namespace tellovant::sdk::pushnotifications

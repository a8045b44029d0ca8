/*
 * Checks the helper that registers default components in a resolver. A default goes in only where
 * its key is still free, so whatever was registered earlier wins and a second run changes nothing.
 * Each test sets up its own resolver, runs the helper and then judges the result by the identity
 * or the dynamic type of the component it gets back.
 */
#include "sdk/internal/core/component/shared_component_helper.h"

#include <gtest/gtest.h>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/internal/functional/reactive/default_schedulers_factory.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/load_user_credentials_from_local_storage_func.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "tests/support/injection_scoped_default_injector.h"

namespace shared_table_test {

using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::describe;
using tellovant::sdk::internal::core::component::SharedComponentHelper;
using tellovant::sdk::internal::functional::reactive::DefaultSchedulersFactory;
using tellovant::sdk::internal::functional::reactive::Scheduler;
using tellovant::sdk::internal::functional::reactive::SchedulersFactory;

class OwnFactory : public SchedulersFactory {
 public:
  // The factory is only compared by identity, so its scheduler is never requested.
  std::shared_ptr<Scheduler> getScheduler() override { return nullptr; }
};

struct Service {
  virtual ~Service() = default;
};
struct DefaultService : Service {
  static auto injection() { return describe<DefaultService>(); }
};
struct HostService : Service {
  static auto injection() { return describe<HostService>(); }
};

TEST(SharedComponentHelperTest, RegistersTheDefaultsWhereKeysAreFree) {
  ComponentResolver resolver;
  SharedComponentHelper::registerSharedComponentProviders(resolver);
  auto factory = resolver.getComponent<SchedulersFactory>();
  EXPECT_NE(std::dynamic_pointer_cast<DefaultSchedulersFactory>(factory), nullptr);
  // The factory is cached like any component, in contrast to the schedulers it hands out.
  EXPECT_EQ(resolver.getComponent<SchedulersFactory>(), factory);
  // Each request of the factory gives a new background scheduler.
  auto first = factory->getScheduler();
  auto second = factory->getScheduler();
  EXPECT_NE(first, second);
  // The two are separate objects, so each needs its own shutdown.
  first->shutdown();
  second->shutdown();
}

TEST(SharedComponentHelperTest, SessionsAreRenewedWithTheUserFeaturesSteps) {
  using tellovant::sdk::internal::core::func::ReauthenticationSteps;
  using namespace tellovant::sdk::usermanagement;
  // With no default injector, objects made through InjectorClass::create() keep their fields
  // unset. That is enough here, as only the types of the steps are checked.
  tellovant::test_support::InjectionScopedDefaultInjector withoutInjection(nullptr);
  ComponentResolver resolver;
  SharedComponentHelper::registerSharedComponentProviders(resolver);
  auto steps = resolver.getComponent<ReauthenticationSteps>();
  ASSERT_NE(steps, nullptr);
  // The cast gives null both for a null step and for one of another type, so one check covers
  // both.
  EXPECT_NE(std::dynamic_pointer_cast<LoadUserCredentialsFromLocalStorageFunc>(
                steps->newLoadUserCredentialsFromLocalStorageFunc()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<AuthenticateFunc>(steps->newAuthenticateFunc()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<SaveSessionDataToSessionRepoFunc>(steps->newSaveSessionDataToSessionRepoFunc()),
            nullptr);
}

TEST(SharedComponentHelperTest, KeepsEarlierRegistrationsAndCanRunTwice) {
  ComponentResolver resolver;
  auto own = std::make_shared<OwnFactory>();
  resolver.injectComponentInstance<SchedulersFactory>(own);
  SharedComponentHelper::registerSharedComponentProviders(resolver);
  // Registering a taken key directly would throw IllegalStateException; the helper has to test
  // each key first.
  EXPECT_NO_THROW(SharedComponentHelper::registerSharedComponentProviders(resolver));
  EXPECT_EQ(resolver.getComponent<SchedulersFactory>(), own);
}

TEST(SharedComponentHelperTest, ARowRegistersOnlyWhileItsKeyIsFree) {
  ComponentResolver resolver;
  resolver.registerComponent<Service, HostService>();
  SharedComponentHelper::registerComponentIfCan<Service, DefaultService>(resolver);
  EXPECT_NE(std::dynamic_pointer_cast<HostService>(resolver.getComponent<Service>()), nullptr);

  ComponentResolver fresh;
  SharedComponentHelper::registerComponentIfCan<Service, DefaultService>(fresh);
  // The first row has taken the key, so this one is skipped without an error: among rows for one
  // key, the earliest wins.
  SharedComponentHelper::registerComponentIfCan<Service, HostService>(fresh);
  EXPECT_NE(std::dynamic_pointer_cast<DefaultService>(fresh.getComponent<Service>()), nullptr);
}

}  // namespace shared_table_test

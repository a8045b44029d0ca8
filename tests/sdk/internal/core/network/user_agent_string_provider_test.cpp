/*
 * Checks how the user agent text is composed from device properties and how the core component
 * table offers it under a key. Two tests call compose on a fake set of properties and compare the
 * whole text, so a change in order, separators or spacing fails them. The last resolves the text
 * through the resolver, first from the shared registration and then with a host provider already
 * in place.
 */
#include "sdk/internal/core/network/user_agent_string_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "tests/support/fake_super_properties.h"

namespace user_agent_string_provider_test {

using tellovant::sdk::internal::core::OperationSystem;
using tellovant::sdk::internal::core::SuperProperties;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::SharedComponentHelper;
using tellovant::sdk::internal::core::network::UserAgentStringProvider;
using tellovant::test_support::FakeSuperProperties;

TEST(UserAgentStringProviderTest, ComposesTheTextFromTheDevicesProperties) {
  auto properties = std::make_shared<FakeSuperProperties>();
  properties->sdkVersion = "6.22.0";
  properties->operatingSystemVersion = "16.4";
  properties->appPackageName = "com.example.game";
  properties->appVersionName = "2.1";
  EXPECT_EQ(UserAgentStringProvider::compose(properties),
            "Tellovant SDK/6.22.0 IOS/16.4 NATIVE// com.example.game/2.1");

  properties->operatingSystem = OperationSystem::TEST_ENV;
  properties->sdkRuntime = "UNITY";
  properties->sdkRuntimeVersion = "2022.3";
  // Absent optionals are written as the word null, so the wrapper version gives UNITY/2022.3/null
  // and the app version gives com.example.game/null instead of dropping the part.
  properties->sdkWrapperVersion = std::nullopt;
  properties->appVersionName = std::nullopt;
  EXPECT_EQ(UserAgentStringProvider::compose(properties),
            "Tellovant SDK/6.22.0 TEST_ENV/16.4 UNITY/2022.3/null com.example.game/null");
}

TEST(UserAgentStringProviderTest, RemovesLineBreaksFromEveryPart) {
  auto properties = std::make_shared<FakeSuperProperties>();
  properties->sdkVersion = "6.22.0";
  // The break is deleted and nothing takes its place, so com.example and X-Injected: yes join into
  // one run of text. A break kept in a header value would end that header line.
  properties->appPackageName = "com.example\r\nX-Injected: yes";
  properties->appVersionName = "1\n";
  EXPECT_EQ(UserAgentStringProvider::compose(properties),
            "Tellovant SDK/6.22.0 IOS/16.4 NATIVE// com.exampleX-Injected: yes/1");
}

TEST(UserAgentStringProviderTest, TheCoreTableRegistersItUnlessTheHostRegisteredItsOwn) {
  auto properties = std::make_shared<FakeSuperProperties>();
  {
    ComponentResolver resolver;
    resolver.injectComponentInstance<SuperProperties>(properties);
    SharedComponentHelper::registerSharedComponentProviders(resolver);
    EXPECT_EQ(*resolver.getComponent<std::string>(UserAgentStringProvider::USER_AGENT_KEY),
              UserAgentStringProvider::compose(properties));
  }
  {
    ComponentResolver resolver;
    resolver.injectComponentInstance<SuperProperties>(properties);
    struct Own : tellovant::sdk::internal::core::component::ComponentProvider<std::string> {
      std::shared_ptr<std::string> provideComponent(ComponentResolver&) override {
        return std::make_shared<std::string>("HostAgent/1");
      }
    };
    // Registration order matters: the host's provider goes in before the shared ones, and the
    // shared registration has to leave alone a key that is already taken.
    resolver.registerComponentProvider<std::string>(UserAgentStringProvider::USER_AGENT_KEY, std::make_shared<Own>());
    SharedComponentHelper::registerSharedComponentProviders(resolver);
    EXPECT_EQ(*resolver.getComponent<std::string>(UserAgentStringProvider::USER_AGENT_KEY), "HostAgent/1");
  }
}

}  // namespace user_agent_string_provider_test

/*
 * Checks how the integer stored under OLVEX_CONFIGURATION selects one of three endpoints, and with
 * it the scheme of the resulting address. One test runs stored values against the built-in
 * endpoints, another changes the store between calls on a single provider with its own endpoints.
 * The rest cover the type constants and a provider without storage. No test shares its storage
 * with another, so no stored value carries over.
 */
#include "sdk/internal/core/network/olvex_configuration_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "tests/support/fake_local_storage.h"

namespace olvex_configuration_provider_test {

using tellovant::sdk::internal::core::LocalStorageKey;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::exception::NullPointerException;
using tellovant::sdk::internal::core::network::OlvexConfiguration;
using tellovant::sdk::internal::core::network::OlvexConfigurationProvider;
using tellovant::test_support::FakeLocalStorage;
using Type = OlvexConfigurationProvider::Type;

TEST(OlvexConfigurationProviderTest, PicksTheEndpointByTheStoredValue) {
  const auto& endpoints = OlvexConfigurationProvider::getOlvexConfigurations();
  const std::string production = endpoints[0].getHost();
  const std::string testing = endpoints[1].getHost();
  ASSERT_TRUE(production.ends_with("/sdk"));
  ASSERT_TRUE(testing.ends_with("/sdk"));
  // Both testing types share one host, so only the scheme tells their addresses apart in the table
  // below.
  EXPECT_EQ(endpoints[2].getHost(), testing);

  struct Case {
    std::optional<int32_t> stored;
    Type type;
    std::string url;
  };
  // A missing value and numbers outside 0 to 2, here 3 and -1, fall back to production.
  const Case cases[] = {
      {std::nullopt, Type::PRODUCTION, "https://" + production},
      {0, Type::PRODUCTION, "https://" + production},
      {1, Type::TESTING_SSL, "https://" + testing},
      {2, Type::TESTING, "http://" + testing},
      {3, Type::PRODUCTION, "https://" + production},
      {-1, Type::PRODUCTION, "https://" + production},
  };
  for (const auto& c : cases) {
    // No case stores -100, so in a failure trace it can only mean that nothing was stored.
    SCOPED_TRACE(c.stored.value_or(-100));
    auto storage = std::make_shared<FakeLocalStorage>();
    if (c.stored) storage->putInteger(LocalStorageKey::OLVEX_CONFIGURATION, *c.stored);
    OlvexConfigurationProvider provider(storage);
    EXPECT_EQ(provider.getCurrentOlvexConfigurationType(), c.type);
    EXPECT_EQ(provider.getCurrentConfiguration().toString(), c.url);
  }
}

TEST(OlvexConfigurationProviderTest, ReadsTheStoredValueOnEveryCall) {
  auto storage = std::make_shared<FakeLocalStorage>();
  OlvexConfigurationProvider provider(
      storage, {OlvexConfiguration("prod/sdk", true), OlvexConfiguration("test/sdk", true),
                OlvexConfiguration("127.0.0.1:8080/sdk", false)});
  EXPECT_EQ(provider.getCurrentConfiguration().toString(), "https://prod/sdk");
  storage->putInteger(LocalStorageKey::OLVEX_CONFIGURATION, 2);
  EXPECT_EQ(provider.getCurrentConfiguration().toString(), "http://127.0.0.1:8080/sdk");
  storage->remove(LocalStorageKey::OLVEX_CONFIGURATION);
  EXPECT_EQ(provider.getCurrentConfiguration().toString(), "https://prod/sdk");
}

TEST(OlvexConfigurationProviderTest, TypeConstants) {
  EXPECT_EQ(Type::valueOf("TESTING"), Type::TESTING);
  // Lookup by name is case-sensitive and throws, whereas lookup by an unknown number such as 7
  // yields PRODUCTION.
  EXPECT_THROW(Type::valueOf("testing"), IllegalArgumentException);
  EXPECT_EQ(Type::findByValue(1), Type::TESTING_SSL);
  EXPECT_EQ(Type::findByValue(2), Type::TESTING);
  EXPECT_EQ(Type::findByValue(7), Type::PRODUCTION);
  EXPECT_EQ(Type(Type::TESTING).getValue(), 2);
  const auto all = Type::values();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].name(), "TESTING_SSL");
}

TEST(OlvexConfigurationProviderTest, NeedsItsLocalStorage) {
  // Construction without storage succeeds; the exception comes only when the configuration is
  // read.
  OlvexConfigurationProvider provider;
  EXPECT_THROW(provider.getCurrentConfiguration(), NullPointerException);
}

}  // namespace olvex_configuration_provider_test

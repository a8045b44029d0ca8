/*
 * Follows one holder as its source of session repositories changes: from the resolver, to an
 * installed provider, and back after a reset. The second test fixes what a provider may be and may
 * return.
 */
#include "sdk/internal/core/communication/core_session_repo_holder.h"

#include <gtest/gtest.h>

#include <memory>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/support/injection_scoped_default_injector.h"

namespace tellovant::sdk::internal::core::communication {
namespace {

using repository::CoreSessionRepo;

TEST(CoreSessionRepoHolderTest, DefaultProviderAsksTheResolverOnEveryGet) {
  auto resolver = std::make_shared<component::ComponentResolver>();
  test_support::InjectionScopedDefaultInjector injector(std::make_shared<component::Injector>(resolver));
  component::SharedComponentHelper::registerSharedComponentProviders(*resolver);

  auto holder = resolver->getComponent<CoreSessionRepoHolder>();
  ASSERT_NE(holder, nullptr);
  // No session scope yet: the resolver's error passes through.
  EXPECT_THROW(holder->get(), exception::RuntimeException);

  auto committed = std::make_shared<CoreSessionRepo>();
  resolver->injectTestRepository<CoreSessionRepo>(committed);
  // The same holder that has just thrown now succeeds, so neither the failure nor an earlier
  // lookup is remembered.
  EXPECT_EQ(holder->get(), committed);

  // A provider installed by initialisation wins until reset.
  auto building = std::make_shared<CoreSessionRepo>();
  // The lambda captures the shared pointer by value, which keeps the repository alive as long as
  // the provider is. The committed one stays registered meanwhile.
  holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([building] { return building; }));
  EXPECT_EQ(holder->get(), building);
  holder->reset();
  EXPECT_EQ(holder->get(), committed);
}

TEST(CoreSessionRepoHolderTest, ProviderMayGiveNoRepositoryButMustItselfBeGiven) {
  CoreSessionRepoHolder holder;
  holder.setProvider(CoreSessionRepoHolder::RepoProvider::of([] { return std::shared_ptr<CoreSessionRepo>(); }));
  // A null repository is passed on as it is, not turned into an error.
  EXPECT_EQ(holder.get(), nullptr);
  EXPECT_THROW(holder.setProvider(nullptr), exception::NullPointerException);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::communication

/*
 * Checks pools that create repositories on request, one instance for each type, and serve them by
 * scope. The resolver keeps the application's pool, which creates APP repositories itself but
 * refuses SESSION and USER ones until a transaction brings them. A transaction is a separate pool
 * opened for chosen scopes: the caller requests the repositories it needs there, then commits it,
 * and the resolver takes over those instances in place of what it held for these scopes. Other
 * tests cover the constructor rules, injected instances and a reader running during commits.
 */
#include "sdk/internal/core/repository/repository_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/repository/scope_state.h"

namespace pool_test {

using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::describe;
using tellovant::sdk::internal::core::component::param;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::exception::messageOf;
using tellovant::sdk::internal::core::exception::RuntimeException;
using tellovant::sdk::internal::core::repository::CoreAppRepo;
using tellovant::sdk::internal::core::repository::CoreSessionRepo;
using tellovant::sdk::internal::core::repository::Repository;
using tellovant::sdk::internal::core::repository::RepositoryPool;
using tellovant::sdk::internal::core::repository::RepositoryScope;
using tellovant::sdk::internal::core::repository::ScopeState;

struct UserRepo : Repository {
  RepositoryScope getScope() const override { return RepositoryScope::USER; }
};
struct OtherSessionRepo : Repository {
  RepositoryScope getScope() const override { return RepositoryScope::SESSION; }
};

// Repository types that break the constructor rules.
class PrivateConstructorRepo : public Repository {
 public:
  RepositoryScope getScope() const override { return RepositoryScope::APP; }

 private:
  PrivateConstructorRepo() = default;
};
// Can be built without arguments and also describes a constructor that takes one; having both is
// what gets it refused.
struct TwoConstructorsRepo : Repository {
  TwoConstructorsRepo() = default;
  explicit TwoConstructorsRepo(std::shared_ptr<std::string>) {}
  RepositoryScope getScope() const override { return RepositoryScope::APP; }
  static auto injection() { return describe<TwoConstructorsRepo>().constructor(param<std::string>()); }
};
struct ArgumentRepo : Repository {
  explicit ArgumentRepo(std::shared_ptr<std::string>) {}
  RepositoryScope getScope() const override { return RepositoryScope::APP; }
  static auto injection() { return describe<ArgumentRepo>().constructor(param<std::string>()); }
};
struct AbstractRepo : Repository {
  virtual void something() = 0;
  RepositoryScope getScope() const override { return RepositoryScope::APP; }
};
struct ThrowingRepo : Repository {
  // The exception leaves the constructor itself, and its own message must reach the requester
  // unchanged.
  ThrowingRepo() { throw IllegalArgumentException(std::string("no")); }
  RepositoryScope getScope() const override { return RepositoryScope::APP; }
};

// Turns the outcome of an action into text, so one comparison covers both whether it failed and
// with what message. An action that succeeds gives (nothing raised), which differs from the text
// for an exception without a message.
template <class F>
std::string failureOf(F&& action) {
  try {
    action();
  } catch (...) {
    return messageOf(std::current_exception()).value_or("(no message)");
  }
  return "(nothing raised)";
}

// Error messages spell type names with dots in place of the C++ double colons.
const std::string kSessionRepo = "tellovant.sdk.internal.core.repository.CoreSessionRepo";

TEST(RepositoryPoolTest, ApplicationPoolCreatesAppRepositoriesOnceAndRefusesOthersUntilCommitted) {
  ComponentResolver resolver;
  auto first = resolver.getRepository<CoreAppRepo>();
  EXPECT_EQ(resolver.getRepository<CoreAppRepo>(), first);
  // Unlike the APP repository above, this one must not be created on request, since nothing has
  // been committed for its scope.
  EXPECT_EQ(failureOf([&] { resolver.getRepository<CoreSessionRepo>(); }),
            "Can not get '" + kSessionRepo + "' from this RepositoryPool. Scope 'SESSION' not initialised.");
  EXPECT_EQ(failureOf([&] { resolver.getRepository<UserRepo>(); }),
            "Can not get 'pool_test.UserRepo' from this RepositoryPool. Scope 'USER' not initialised.");

  RepositoryPool transaction{RepositoryScope::SESSION, RepositoryScope::USER};
  auto session = transaction.getRepository<CoreSessionRepo>();
  EXPECT_EQ(transaction.getRepository<CoreSessionRepo>(), session);
  resolver.commitRepositoryTransaction(transaction);
  // The same pointer as in the transaction: the commit hands over the instance itself, with
  // whatever state the caller has put in it, and leaves the APP repository alone.
  EXPECT_EQ(resolver.getRepository<CoreSessionRepo>(), session);
  EXPECT_EQ(resolver.getRepository<CoreAppRepo>(), first);
}

TEST(RepositoryPoolTest, TransactionPoolServesOnlyItsScopes) {
  // The scopes are given as USER, SESSION, yet the message lists [SESSION, USER], so the text does
  // not depend on the order of construction.
  RepositoryPool transaction{RepositoryScope::USER, RepositoryScope::SESSION};
  EXPECT_EQ(
      failureOf([&] { transaction.getRepository<CoreAppRepo>(); }),
      "Can not get 'tellovant.sdk.internal.core.repository.CoreAppRepo' from this RepositoryPool. Valid "
      "scopes are [SESSION, USER]");
  RepositoryPool sessionOnly{RepositoryScope::SESSION};
  EXPECT_EQ(failureOf([&] { sessionOnly.getRepository<UserRepo>(); }),
            "Can not get 'pool_test.UserRepo' from this RepositoryPool. Valid scopes are [SESSION]");
}

TEST(RepositoryPoolTest, CommitReplacesEveryRepositoryOfTheTransactionScopes) {
  ComponentResolver resolver;
  RepositoryPool full{RepositoryScope::SESSION, RepositoryScope::USER};
  full.getRepository<CoreSessionRepo>();
  full.getRepository<OtherSessionRepo>();
  full.getRepository<UserRepo>();
  resolver.commitRepositoryTransaction(full);

  // Holds just one of the three repositories committed before. The scopes it was opened for decide
  // what is dropped, so OtherSessionRepo and UserRepo disappear although this pool has no
  // replacement for them.
  RepositoryPool partial{RepositoryScope::SESSION, RepositoryScope::USER};
  auto session = partial.getRepository<CoreSessionRepo>();
  resolver.commitRepositoryTransaction(partial);
  EXPECT_EQ(resolver.getRepository<CoreSessionRepo>(), session);
  EXPECT_EQ(
      failureOf([&] { resolver.getRepository<OtherSessionRepo>(); }),
      "Can not get 'pool_test.OtherSessionRepo' from this RepositoryPool. Scope 'SESSION' not initialised.");
  EXPECT_EQ(failureOf([&] { resolver.getRepository<UserRepo>(); }),
            "Can not get 'pool_test.UserRepo' from this RepositoryPool. Scope 'USER' not initialised.");
}

TEST(RepositoryPoolTest, CommittingAnApplicationPoolIsRefusedAndChangesNothing) {
  ComponentResolver resolver;
  RepositoryPool transaction{RepositoryScope::SESSION};
  auto session = transaction.getRepository<CoreSessionRepo>();
  resolver.commitRepositoryTransaction(transaction);
  auto app = resolver.getRepository<CoreAppRepo>();

  RepositoryPool withApp{RepositoryScope::APP, RepositoryScope::SESSION};
  // A session repository different from the committed one, so the pointer check at the end would
  // notice if a refused commit had still replaced it.
  withApp.injectTestRepository<CoreSessionRepo>(std::make_shared<CoreSessionRepo>());
  EXPECT_THROW(resolver.commitRepositoryTransaction(withApp), RuntimeException);
  EXPECT_EQ(failureOf([&] { resolver.commitRepositoryTransaction(withApp); }),
            "Can not commitRepositoryTransaction with Application scope.");
  EXPECT_EQ(resolver.getRepository<CoreSessionRepo>(), session);
  EXPECT_EQ(resolver.getRepository<CoreAppRepo>(), app);
}

TEST(RepositoryPoolTest, ConstructorRulesAreCheckedInEveryPool) {
  struct Case {
    std::function<void(RepositoryPool&)> request;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](RepositoryPool& p) { p.getRepository<PrivateConstructorRepo>(); },
       "Can't instantiate [class pool_test.PrivateConstructorRepo]. It must not have a private constructor."},
      {[](RepositoryPool& p) { p.getRepository<TwoConstructorsRepo>(); },
       "Can't instantiate [class pool_test.TwoConstructorsRepo]. It must not have multiple constructors"},
      {[](RepositoryPool& p) { p.getRepository<ArgumentRepo>(); },
       "Can't instantiate [class pool_test.ArgumentRepo]. Constructor must have no arguments."},
      {[](RepositoryPool& p) { p.getRepository<AbstractRepo>(); },
       "Can't instantiate [interface pool_test.AbstractRepo]. Repository can have only one constructor "
       "without "
       "parameters."},
      {[](RepositoryPool& p) { p.getRepository<ThrowingRepo>(); }, "no"},
  };
  RepositoryPool application{RepositoryScope::APP, RepositoryScope::SESSION, RepositoryScope::USER};
  // The bad types above are all in the APP scope, which this pool does not serve. It must still
  // give the constructor message, so construction is checked before scope; with the order reversed
  // the message about valid scopes would appear.
  RepositoryPool transaction{RepositoryScope::SESSION};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(failureOf([&] { c.request(application); }), c.message);
    EXPECT_EQ(failureOf([&] { c.request(transaction); }), c.message);
  }
  try {
    application.getRepository<AbstractRepo>();
  } catch (const RuntimeException& error) {
    EXPECT_NE(error.cause(), nullptr);
  }
}

TEST(RepositoryPoolTest, InjectedTestRepositoriesAreServedAsIs) {
  ComponentResolver resolver;
  auto session = std::make_shared<CoreSessionRepo>();
  // Puts the instance straight into the resolver, so a SESSION repository is served with no
  // transaction committed, and provideDependency has to find the same one.
  resolver.injectTestRepository(session);
  EXPECT_EQ(resolver.getRepository<CoreSessionRepo>(), session);
  EXPECT_EQ(resolver.provideDependency<CoreSessionRepo>(), session);
}

TEST(RepositoryPoolTest, ACommitSwapsAtOnceForConcurrentReaders) {
  ComponentResolver resolver;
  auto commit = [&] {
    RepositoryPool transaction{RepositoryScope::SESSION, RepositoryScope::USER};
    transaction.getRepository<CoreSessionRepo>();
    transaction.getRepository<UserRepo>();
    resolver.commitRepositoryTransaction(transaction);
  };
  // One commit has to be in place before the reader starts, or its first requests would count as
  // misses.
  commit();
  std::atomic<bool> done{false};
  std::atomic<int> misses{0};
  std::thread reader([&] {
    while (!done) {
      // Between the removal of the old repositories and the arrival of the new ones a reader would be
      // told the scope is not initialised.
      try {
        resolver.getRepository<CoreSessionRepo>();
        resolver.getRepository<UserRepo>();
      } catch (const RuntimeException&) {
        ++misses;
      }
    }
  });
  // Each round replaces both repositories while the reader keeps asking. Setting done comes before
  // the join, because the reader loops until it sees it.
  for (int i = 0; i < 300; ++i) commit();
  done = true;
  reader.join();
  EXPECT_EQ(misses, 0);
}

TEST(RepositoryScopeTest, NamesOrdinalsAndLookups) {
  EXPECT_EQ(RepositoryScope::values().size(), 3u);
  EXPECT_EQ(RepositoryScope::valueOf("USER"), RepositoryScope::USER);
  EXPECT_EQ(RepositoryScope(RepositoryScope::SESSION).ordinal(), 1);
  EXPECT_EQ(RepositoryScope::fromOrdinal(0), RepositoryScope::APP);
  // There are three scopes with ordinals from 0, so 3 is the first one out of range and gives
  // nullopt, while an unknown name raises an error instead.
  EXPECT_EQ(RepositoryScope::fromOrdinal(3), std::nullopt);
  // Lookup is case sensitive, and the message is the rejected name itself.
  EXPECT_EQ(failureOf([] { RepositoryScope::valueOf("app"); }), "app");
  EXPECT_EQ(ScopeState::valueOf("INITIALIZING"), ScopeState::INITIALIZING);
  EXPECT_EQ(ScopeState(ScopeState::UNINITIALIZED).ordinal(), 2);
  // Ordinal 0 is the finished state and 2 the starting one, so the numbers do not follow the order
  // in which a scope passes through them.
  EXPECT_EQ(ScopeState::fromOrdinal(0), ScopeState::INITIALIZED);
  EXPECT_EQ(ScopeState::fromOrdinal(3), std::nullopt);
  EXPECT_EQ(failureOf([] { ScopeState::valueOf("DONE"); }), "DONE");
}

}  // namespace pool_test

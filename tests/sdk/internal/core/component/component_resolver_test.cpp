/*
 * Exercises a component resolver from outside: how keys are formed, which registrations are
 * refused, when a component is built and cached, and which message each failure carries. The small
 * types at the top are the subjects, and their injection() descriptions tell the reflective loader
 * which constructor to use. A global environment installs one log printer and one extra loader for
 * the whole program, while the fixture gives each test a new resolver. Registrations therefore
 * stay within a test, but the shared loader's call count and PlainGreeter's build count carry
 * over, so tests compare them with a value read beforehand.
 */
#include "sdk/internal/core/component/component_resolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/reflective_instance_loader.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "tests/support/injection_recording_log_printer.h"
#include "tests/support/injection_scoped_default_injector.h"

namespace resolver_test {

using tellovant::sdk::internal::core::component::ComponentProvider;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::describe;
using tellovant::sdk::internal::core::component::InjectionAccess;
using tellovant::sdk::internal::core::component::InstanceLoader;
using tellovant::sdk::internal::core::component::Name;
using tellovant::sdk::internal::core::component::param;
using tellovant::sdk::internal::core::component::ReflectiveInstanceLoader;
using tellovant::sdk::internal::core::component::TypeHandle;
using tellovant::sdk::internal::core::exception::IllegalStateException;
using tellovant::sdk::internal::core::exception::RuntimeException;
using tellovant::sdk::internal::core::repository::CoreAppRepo;

struct Greeter {
  virtual ~Greeter() = default;
  virtual std::string greet() = 0;
};

struct PlainGreeter : Greeter {
  // Never reset, so only differences mean anything. It is atomic because the eight-thread test may
  // run the constructor on any of its threads.
  static inline std::atomic<int> built{0};
  PlainGreeter() { ++built; }
  std::string greet() override { return "hi"; }
  // Lists no constructor, yet the resolver can build the type: a bare description stands for the
  // default constructor.
  static auto injection() { return describe<PlainGreeter>(); }
};

struct LoudGreeter : Greeter {
  std::string greet() override { return "HI"; }
  static auto injection() { return describe<LoudGreeter>(); }
};

// Built through a constructor marked Inject, with a named text parameter.
class NamedGreeter : public Greeter {
 public:
  NamedGreeter(std::shared_ptr<Greeter> inner, std::shared_ptr<std::string> suffix)
      : inner_(std::move(inner)), suffix_(std::move(suffix)) {}
  std::string greet() override { return inner_->greet() + *suffix_; }
  static auto injection() {
    // The parameters stand in the order of the constructor's arguments. The name makes the second
    // one look up 'std.string#Suffix' instead of 'std.string'; with PlainGreeter's "hi" and a
    // suffix of "!", greet() gives "hi!".
    return describe<NamedGreeter>().injectConstructor(param<Greeter>(), param<std::string>(Name("Suffix")));
  }

 private:
  std::shared_ptr<Greeter> inner_;
  std::shared_ptr<std::string> suffix_;
};

// Its only constructor is private and marked Inject.
class PrivateGreeter : public Greeter {
 public:
  std::string greet() override { return "psst"; }
  static auto injection() { return describe<PrivateGreeter>().injectConstructor(); }

 private:
  // The description's code reaches the private constructor through this friend; without it the
  // type could not be built from outside.
  friend struct tellovant::sdk::internal::core::component::InjectionAccess;
  PrivateGreeter() = default;
};

struct TwoInjectConstructors {
  explicit TwoInjectConstructors(std::shared_ptr<std::string>) {}
  TwoInjectConstructors(std::shared_ptr<std::string>, std::shared_ptr<std::string>) {}
  static auto injection() {
    // Both constructors carry the mark, so the loader has no single choice and refuses the type
    // before resolving any parameter.
    return describe<TwoInjectConstructors>()
        .injectConstructor(param<std::string>())
        .injectConstructor(param<std::string>(), param<std::string>());
  }
};

struct UnmarkedConstructorOnly {
  explicit UnmarkedConstructorOnly(std::shared_ptr<std::string>) {}
  // constructor() lists the constructor without marking it for injection. As the type has no
  // default constructor either, the loader finds nothing it may call.
  static auto injection() { return describe<UnmarkedConstructorOnly>().constructor(param<std::string>()); }
};

struct FailingConstructor {
  // Both the exception's type and its text matter here, as the loader puts the two into its own
  // message.
  FailingConstructor() { throw IllegalStateException(std::string("boom")); }
  static auto injection() { return describe<FailingConstructor>(); }
};

// Has no injection(), so the reflective loader cannot build it and the work falls to
// RecordingLoader.
struct Undescribed {};

// A dependency cycle through constructor parameters.
struct CycleB;
struct CycleA {
  explicit CycleA(std::shared_ptr<CycleB>) {}
  // The return type is deduced, so the body must appear before the first use. It follows below,
  // once both structs are complete.
  static auto injection();
};
struct CycleB {
  explicit CycleB(std::shared_ptr<CycleA>) {}
  static auto injection() { return describe<CycleB>().injectConstructor(param<CycleA>()); }
};
auto CycleA::injection() { return describe<CycleA>().injectConstructor(param<CycleB>()); }

// A provider that counts its calls and answers from a script.
template <class T>
class ScriptedProvider : public ComponentProvider<T> {
 public:
  explicit ScriptedProvider(std::function<std::shared_ptr<T>()> answer) : answer_(std::move(answer)) {}
  // Counts before answering, so a call that throws is counted as well. A test that fails once and
  // then succeeds sees 2.
  std::shared_ptr<T> provideComponent(ComponentResolver&) override {
    ++calls;
    return answer_();
  }
  std::atomic<int> calls{0};

 private:
  std::function<std::shared_ptr<T>()> answer_;
};

// A loader for types without description, added once for the whole test program.
class RecordingLoader : public InstanceLoader {
 public:
  // Accepts exactly one type and throws for every other, which keeps it from hiding failures of
  // types that do have a description. Refused requests are counted too.
  std::shared_ptr<void> instantiate(const TypeHandle& type, ComponentResolver&) override {
    ++calls;
    if (type == TypeHandle::of<Undescribed>()) return std::make_shared<Undescribed>();
    throw RuntimeException(std::string("cannot"));
  }
  std::atomic<int> calls{0};
};

// The static local adds the loader on the first call only, and later calls return that same
// object. Tests need this very instance, since addInstanceLoader is static and the loader serves
// every resolver.
std::shared_ptr<RecordingLoader> sharedLoader() {
  static auto loader = [] {
    auto made = std::make_shared<RecordingLoader>();
    ComponentResolver::addInstanceLoader(made);
    return made;
  }();
  return loader;
}

// The environment hands this object to the log helper and the fixture clears and reads it, so all
// of them must get the same one.
std::shared_ptr<tellovant::test_support::InjectionRecordingLogPrinter> printer() {
  static auto recording = std::make_shared<tellovant::test_support::InjectionRecordingLogPrinter>();
  return recording;
}

// Installs the recording printer before any resolver logs, and the loader above.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    tellovant::sdk::internal::core::log::LogHelper::setPlatformLogPrinter(printer());
    sharedLoader();
  }
};
// GoogleTest takes ownership of the environment, so nothing here may delete it. Initialising this
// variable is what registers it, which has to happen before the tests are run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Returns the text of a raised standard exception. If nothing is raised, the placeholder makes a
// comparison fail with a readable value instead of an empty one.
template <class F>
std::string messageOf(F&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(nothing raised)";
}

class ComponentResolverTest : public ::testing::Test {
 protected:
  // The printer outlives each test; without clearing it, a test that expects no log lines would
  // see those of earlier tests.
  void SetUp() override { printer()->clear(); }
  // Must stay declared before injector, whose initialiser uses it: members are initialised in
  // order of declaration.
  std::shared_ptr<ComponentResolver> resolver = std::make_shared<ComponentResolver>();
  tellovant::test_support::InjectionScopedDefaultInjector injector{
      std::make_shared<tellovant::sdk::internal::core::component::Injector>(resolver)};
};

TEST_F(ComponentResolverTest, KeysAreFullNamesOrNamesJoinedByHash) {
  EXPECT_EQ(TypeHandle::of<Greeter>().getName(), "resolver_test.Greeter");
  // The prefix depends on the type: Greeter, with its pure virtual function, prints as an
  // interface and PlainGreeter as a class. Keys use getName(), which has no prefix.
  EXPECT_EQ(TypeHandle::of<Greeter>().toString(), "interface resolver_test.Greeter");
  EXPECT_EQ(TypeHandle::of<PlainGreeter>().toString(), "class resolver_test.PlainGreeter");
  EXPECT_EQ(ComponentResolver::formatProviderKey(TypeHandle::of<std::string>(), "UserAgent"),
            "std.string#UserAgent");
  EXPECT_EQ(TypeHandle::of<std::vector<std::string>>().getName(), "std.vector<std.string>");
}

TEST_F(ComponentResolverTest, EveryRegistrationRefusesATakenKeyAndKeepsTheFirst) {
  // The attempts that supply Greeter differently would all give LoudGreeter, so a wrongly accepted
  // one would show up as "HI" in the greeting checked at the end.
  const std::vector<std::pair<const char*, std::function<void()>>> registrations = {
      {"registerComponent", [&] { resolver->registerComponent<Greeter, LoudGreeter>(); }},
      {"registerComponentProvider",
       [&] {
         resolver->registerComponentProvider<Greeter>(
             std::make_shared<ScriptedProvider<Greeter>>([] { return std::make_shared<LoudGreeter>(); }));
       }},
      {"injectComponentInstance",
       [&] { resolver->injectComponentInstance<Greeter>(std::make_shared<LoudGreeter>()); }},
  };
  EXPECT_TRUE(resolver->canRegisterComponent<Greeter>());
  resolver->registerComponent<Greeter, PlainGreeter>();
  // Registering alone takes the key; nothing has been built yet.
  EXPECT_FALSE(resolver->canRegisterComponent<Greeter>());
  EXPECT_TRUE(resolver->hasRegisteredComponentProvider<Greeter>());
  for (const auto& [name, attempt] : registrations) {
    SCOPED_TRACE(name);
    // Each attempt runs twice, once for the exception's type and once for its text. That works
    // because a refused attempt leaves the registry as it was.
    EXPECT_THROW(attempt(), IllegalStateException);
    EXPECT_EQ(messageOf(attempt), "Component already registered for 'resolver_test.Greeter'");
  }
  EXPECT_EQ(resolver->getComponent<Greeter>()->greet(), "hi");
  EXPECT_TRUE(resolver->hasResolvedComponent<Greeter>());
  EXPECT_FALSE(resolver->canRegisterComponent<Greeter>());
}

TEST_F(ComponentResolverTest, NamedRegistrationsHaveTheirOwnKey) {
  resolver->injectComponentInstance<std::string>(std::make_shared<std::string>("plain"));
  // The unnamed string above holds 'std.string', which leaves 'std.string#Suffix' free.
  EXPECT_TRUE(resolver->canRegisterComponent<std::string>("Suffix"));
  resolver->registerComponentProvider<std::string>(
      "Suffix",
      std::make_shared<ScriptedProvider<std::string>>([] { return std::make_shared<std::string>("!"); }));
  EXPECT_FALSE(resolver->canRegisterComponent<std::string>("Suffix"));
  EXPECT_EQ(*resolver->getComponent<std::string>("Suffix"), "!");
  // Resolving the named string has not touched the unnamed one, so the cache is split by the full
  // key as well.
  EXPECT_EQ(*resolver->getComponent<std::string>(), "plain");
  EXPECT_EQ(messageOf([&] { resolver->getComponent<std::string>("Other"); }),
            "Component is not registered for 'std.string#Other'");
}

TEST_F(ComponentResolverTest, ComponentsAreBuiltOnceAndShared) {
  resolver->registerComponent<Greeter, PlainGreeter>();
  const int before = PlainGreeter::built;
  // Sized up front, so the vector never reallocates while threads write. Each thread has its own
  // slot, and the slots are read only after every join.
  std::vector<std::shared_ptr<Greeter>> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&] { slot = resolver->getComponent<Greeter>(); });
  for (auto& thread : threads) thread.join();
  for (const auto& component : seen) EXPECT_EQ(component, seen.front());
  EXPECT_EQ(PlainGreeter::built - before, 1);
  EXPECT_NE(std::dynamic_pointer_cast<PlainGreeter>(seen.front()), nullptr);
}

TEST_F(ComponentResolverTest, ANullComponentIsCachedLikeAnyOther) {
  auto provider = std::make_shared<ScriptedProvider<Greeter>>([] { return nullptr; });
  resolver->registerComponentProvider<Greeter>(provider);
  // The first request runs the provider, and the second must be answered from the cache. A cache
  // that took null for "not built yet" would run it again and raise the count to 2.
  EXPECT_EQ(resolver->getComponent<Greeter>(), nullptr);
  EXPECT_EQ(resolver->getComponent<Greeter>(), nullptr);
  EXPECT_EQ(provider->calls, 1);
  EXPECT_TRUE(resolver->hasResolvedComponent<Greeter>());
}

TEST_F(ComponentResolverTest, AFailingProviderIsAskedAgainAndItsErrorPassesUnchanged) {
  int attempts = 0;
  // Throws on the first call only. The error is a plain std::logic_error, and the test expects to
  // catch it as such, not wrapped in another type.
  auto provider = std::make_shared<ScriptedProvider<Greeter>>([&]() -> std::shared_ptr<Greeter> {
    if (++attempts == 1) throw std::logic_error("not yet");
    return std::make_shared<LoudGreeter>();
  });
  resolver->registerComponentProvider<Greeter>(provider);
  EXPECT_THROW(resolver->getComponent<Greeter>(), std::logic_error);
  // A failed build leaves no cached entry, which is what lets the next request try again.
  EXPECT_FALSE(resolver->hasResolvedComponent<Greeter>());
  EXPECT_EQ(resolver->getComponent<Greeter>()->greet(), "HI");
  EXPECT_EQ(resolver->getComponent<Greeter>()->greet(), "HI");
  // Three requests, two calls: one failed, one succeeded, and the third request was served from
  // the cache.
  EXPECT_EQ(provider->calls, 2);
}

TEST_F(ComponentResolverTest, MissingKeysAreReportedByName) {
  EXPECT_THROW(resolver->getComponent<Greeter>(), RuntimeException);
  EXPECT_EQ(messageOf([&] { resolver->getComponent<Greeter>(); }),
            "Component is not registered for 'resolver_test.Greeter'");
}

TEST_F(ComponentResolverTest, RepositoryTypesGoToThePoolOnlyThroughProvideDependency) {
  // getComponent looks only in the registry, even for a repository type, so an unregistered one is
  // an error.
  EXPECT_EQ(messageOf([&] { resolver->getComponent<CoreAppRepo>(); }),
            "Component is not registered for 'tellovant.sdk.internal.core.repository.CoreAppRepo'");
  auto repository = resolver->provideDependency<CoreAppRepo>();
  ASSERT_NE(repository, nullptr);
  // Both ways in lead to the same pooled object, so state kept in a repository is shared between
  // them.
  EXPECT_EQ(resolver->getRepository<CoreAppRepo>(), repository);
  // A name sends even a repository type to the registry.
  EXPECT_EQ(messageOf([&] { resolver->provideDependency<CoreAppRepo>(std::string("x")); }),
            "Component is not registered for 'tellovant.sdk.internal.core.repository.CoreAppRepo#x'");
}

TEST_F(ComponentResolverTest, OverridesOnlyAffectKeysNotYetResolved) {
  resolver->registerComponent<Greeter, PlainGreeter>();
  // Replaces the registration made just above without an error, because Greeter has not been
  // resolved yet.
  resolver->overrideComponentInstance<Greeter>(std::make_shared<LoudGreeter>());
  EXPECT_EQ(resolver->getComponent<Greeter>()->greet(), "HI");
  // Accepted without an error but without effect: the LoudGreeter already resolved stays cached
  // and still answers "HI".
  resolver->overrideComponent<Greeter, PlainGreeter>();
  EXPECT_EQ(resolver->getComponent<Greeter>()->greet(), "HI");

  // On a new resolver the overrides also work for keys that were never registered, named or not.
  auto other = std::make_shared<ComponentResolver>();
  other->overrideComponent<Greeter, LoudGreeter>();
  EXPECT_EQ(other->getComponent<Greeter>()->greet(), "HI");
  other->overrideComponentInstance<std::string>("Suffix", std::make_shared<std::string>("?"));
  EXPECT_EQ(*other->getComponent<std::string>("Suffix"), "?");
}

TEST_F(ComponentResolverTest, ConstructorParametersAreResolvedByTypeAndName) {
  resolver->registerComponent<Greeter, PlainGreeter>();
  // If the parameter's name were ignored, this string would be used and the greeting would be
  // "hiplain".
  resolver->injectComponentInstance<std::string>(std::make_shared<std::string>("plain"));
  resolver->registerComponentProvider<std::string>(
      "Suffix",
      std::make_shared<ScriptedProvider<std::string>>([] { return std::make_shared<std::string>("!"); }));
  // Registered under its own type, not under Greeter. Its first parameter asks for Greeter, so
  // under that key it would depend on itself.
  resolver->registerComponent<NamedGreeter, NamedGreeter>();
  resolver->registerComponent<PrivateGreeter, PrivateGreeter>();
  EXPECT_EQ(resolver->getComponent<NamedGreeter>()->greet(), "hi!");
  EXPECT_EQ(resolver->getComponent<PrivateGreeter>()->greet(), "psst");
}

TEST_F(ComponentResolverTest, ReflectiveLoaderReportsConstructorProblems) {
  // Called directly, so the messages are the loader's own and not the resolver's "Failed to
  // instantiate" text.
  ReflectiveInstanceLoader loader;
  struct Case {
    TypeHandle type;
    std::string message;
  };
  // Nothing is registered in this resolver. The last case therefore fails on NamedGreeter's first
  // parameter, and the resolver's error comes through unwrapped, unlike an error thrown by the
  // constructor itself.
  const std::vector<Case> cases = {
      {TypeHandle::of<TwoInjectConstructors>(),
       "Can't instantiate [class resolver_test.TwoInjectConstructors]. It must not have multiple injectable "
       "constructors"},
      {TypeHandle::of<UnmarkedConstructorOnly>(),
       "Can't instantiate [class resolver_test.UnmarkedConstructorOnly]. It must have exactly one injectable "
       "constructor."},
      {TypeHandle::of<FailingConstructor>(),
       "Can not instantiate [class resolver_test.FailingConstructor] "
       ":tellovant.sdk.internal.core.exception.IllegalStateException: boom"},
      {TypeHandle::of<NamedGreeter>(), "Component is not registered for 'resolver_test.Greeter'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.getName());
    EXPECT_EQ(messageOf([&] { loader.instantiate(c.type, *resolver); }), c.message);
  }
}

TEST_F(ComponentResolverTest, AFailedBuildIsLoggedAndReportedAsAFailedInstantiation) {
  resolver->registerComponent<FailingConstructor, FailingConstructor>();
  // The caller sees only this general message; the cause goes to the log, checked below. "class"
  // appears twice because the type is printed with its own prefix.
  EXPECT_EQ(messageOf([&] { resolver->getComponent<FailingConstructor>(); }),
            "Failed to instantiate instance of class class resolver_test.FailingConstructor");
  const auto lines = printer()->lines();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 can match only at the start, so this is a prefix test. What follows the
  // colon is left open.
  EXPECT_EQ(lines.front().rfind("[WARN] Tellovant_ComponentResolver: Can not instantiate "
                                "[class resolver_test.FailingConstructor] :",
                                0),
            0u)
      << lines.front();
}

TEST_F(ComponentResolverTest, ATypeWithoutDescriptionGoesToTheNextLoaderSilently) {
  auto loader = sharedLoader();
  // The loader is shared by the whole program, so only the increase since this point is compared.
  const int before = loader->calls;
  resolver->registerComponent<Undescribed, Undescribed>();
  EXPECT_NE(resolver->getComponent<Undescribed>(), nullptr);
  EXPECT_EQ(loader->calls - before, 1);
  // A missing description is a normal reason to try the next loader, whereas a constructor that
  // throws leaves a warning.
  EXPECT_TRUE(printer()->lines().empty());

  // A second loader of the same kind is not added: the first stays in use.
  auto second = std::make_shared<RecordingLoader>();
  ComponentResolver::addInstanceLoader(second);
  // The first resolver has the component cached and would ask no loader, so a new one is needed to
  // see which loader answers.
  auto fresh = std::make_shared<ComponentResolver>();
  fresh->registerComponent<Undescribed, Undescribed>();
  EXPECT_NE(fresh->getComponent<Undescribed>(), nullptr);
  EXPECT_EQ(second->calls, 0);
  EXPECT_EQ(loader->calls - before, 2);
}

TEST_F(ComponentResolverTest, ADependencyCycleIsAnErrorNamingTheChain) {
  // Registering both halves of the cycle raises nothing; the cycle is found only when one of them
  // is resolved.
  resolver->registerComponent<CycleA, CycleA>();
  resolver->registerComponent<CycleB, CycleB>();
  // The chain starts at the requested key and ends where that key comes up again: CycleA needs
  // CycleB, which needs CycleA. The error reaches the caller as it is, not as a failed
  // instantiation.
  EXPECT_EQ(
      messageOf([&] { resolver->getComponent<CycleA>(); }),
      "Dependency cycle while resolving 'resolver_test.CycleA': resolver_test.CycleA -> resolver_test.CycleB "
      "-> resolver_test.CycleA");
  // Neither key is left marked as resolved after the error.
  EXPECT_FALSE(resolver->hasResolvedComponent<CycleA>());
  EXPECT_FALSE(resolver->hasResolvedComponent<CycleB>());
}

}  // namespace resolver_test

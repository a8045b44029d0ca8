/*
 * Checks how an injector fills the fields listed in a type's injection() description, in which
 * order, and what it does when a component is absent or null. The fixture's providers write their
 * ids to a shared vector as they run, which makes the order of building visible. Later tests cover
 * PendingInjector, which holds objects until a real injector arrives and then passes them on, also
 * while other threads create objects or build components. A replacement for __cxa_throw counts
 * throws, so a test can show that a look-up raised nothing, not even an exception caught on the
 * way.
 */
#include "sdk/internal/core/component/injector.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/pending_injector.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "tests/support/injection_scoped_default_injector.h"

// Counts the exceptions thrown on each thread: every throw of this program passes here on its way to
// the C++ runtime's own __cxa_throw.
namespace injector_test {
// Kept per thread so that exceptions raised on other threads cannot disturb a before-and-after
// comparison.
thread_local int thrownOnThisThread = 0;
}  // namespace injector_test

extern "C" void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
  ++injector_test::thrownOnThisThread;
  using Throw = void (*)(void*, void*, void (*)(void*));
  // RTLD_NEXT skips this definition and finds the following one in the library search order; a
  // plain look-up could find this function again and recurse without end. The static keeps the
  // result for later throws.
  static const auto next = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  next(object, type, destroy);
  // The runtime's function unwinds the stack and does not return.
  __builtin_unreachable();
}

namespace injector_test {

using tellovant::sdk::internal::core::component::ComponentProvider;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::describe;
using tellovant::sdk::internal::core::component::Injector;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::component::Name;
using tellovant::sdk::internal::core::component::Optional;
using tellovant::sdk::internal::core::component::PendingInjector;
using tellovant::sdk::internal::core::exception::RuntimeException;
using tellovant::sdk::internal::core::repository::CoreAppRepo;
using tellovant::test_support::InjectionScopedDefaultInjector;

// Must stay an aggregate whose first member is a string, as Store must, because OrderedProvider
// builds both with T{id_}.
struct Clock {
  std::string id;
};
struct Store {
  std::string id;
};
using DeviceInfo = std::map<std::string, std::string>;

// A base and a derived type, each with injected fields.
class BaseStep {
 public:
  std::shared_ptr<Clock> clock;
  // Weak, so a step does not keep the resolver alive; users have to lock() it first.
  std::weak_ptr<ComponentResolver> resolver;
  static auto injection() {
    return describe<BaseStep>().inject(&BaseStep::clock).inject(&BaseStep::resolver);
  }
};

class DerivedStep : public BaseStep {
 public:
  std::shared_ptr<Store> store;
  // Starts with a value so that tests can tell a field left alone from one that was overwritten or
  // cleared.
  std::shared_ptr<DeviceInfo> deviceInfo = std::make_shared<DeviceInfo>(DeviceInfo{{"kept", "yes"}});
  std::shared_ptr<std::string> label;
  std::shared_ptr<CoreAppRepo> appRepo;
  static auto injection() {
    // The order of the entries counts: fields are filled as listed, and those of the extended base
    // come last. If label cannot be resolved, store is already set while appRepo and clock are
    // not.
    return describe<DerivedStep>()
        .extends<BaseStep>()
        .inject(&DerivedStep::store)
        .inject(&DerivedStep::deviceInfo, Name("device_info"), Optional())
        .inject(&DerivedStep::label, Name("label"))
        .inject(&DerivedStep::appRepo);
  }
};

// Inherits its base's description without one of its own.
class PlainDerivedStep : public BaseStep {};

// A component whose fields are injected when the resolver builds it.
class Facade {
 public:
  std::shared_ptr<Clock> clock;
  static auto injection() { return describe<Facade>().inject(&Facade::clock); }
};

// Records the order in which keys are provided.
template <class T>
class OrderedProvider : public ComponentProvider<T> {
 public:
  OrderedProvider(std::vector<std::string>& order, std::string id) : order_(order), id_(std::move(id)) {}
  std::shared_ptr<T> provideComponent(ComponentResolver&) override {
    // Runs only when the resolver builds the component, so a cached one adds no second entry.
    order_.push_back(id_);
    return std::make_shared<T>(T{id_});
  }

 private:
  // A reference to the fixture's vector, which must outlive the provider.
  std::vector<std::string>& order_;
  std::string id_;
};

class InjectorTest : public ::testing::Test {
 protected:
  InjectorTest() {
    resolver->registerComponentProvider<Clock>(std::make_shared<OrderedProvider<Clock>>(order, "clock"));
    resolver->registerComponentProvider<Store>(std::make_shared<OrderedProvider<Store>>(order, "store"));
    resolver->overrideComponentInstance<std::string>("label", std::make_shared<std::string>("L"));
  }
  // Declared before resolver, so it is destroyed after it and the providers held there never refer
  // to a dead vector.
  std::vector<std::string> order;
  std::shared_ptr<ComponentResolver> resolver = std::make_shared<ComponentResolver>();
  std::shared_ptr<Injector> injector = std::make_shared<Injector>(resolver);
};

TEST_F(InjectorTest, FillsDerivedFieldsBeforeBaseFields) {
  auto step = std::make_shared<DerivedStep>();
  injector->inject(step);
  // Only Clock and Store come from recording providers, so the other fields leave no trace here.
  EXPECT_EQ(order, (std::vector<std::string>{"store", "clock"}));
  EXPECT_EQ(step->store->id, "store");
  EXPECT_EQ(step->clock->id, "clock");
  EXPECT_EQ(*step->label, "L");
  // Nothing is registered for CoreAppRepo: the field is filled from the repository pool.
  EXPECT_EQ(step->appRepo, resolver->getRepository<CoreAppRepo>());
  // The resolver field gets the injector's own resolver, though nothing is registered for it.
  EXPECT_EQ(step->resolver.lock(), resolver);
  // The optional named field has nothing registered: it keeps its value and injection goes on.
  EXPECT_EQ(step->deviceInfo->at("kept"), "yes");
}

TEST_F(InjectorTest, AbsentOptionalComponentsAreLookedUpWithoutRaising) {
  auto step = std::make_shared<DerivedStep>();
  // Taken after the step is made, so the comparison covers the injection alone.
  const int before = thrownOnThisThread;
  injector->inject(step);
  EXPECT_EQ(thrownOnThisThread, before);  // nothing is registered under "device_info"
  EXPECT_EQ(step->deviceInfo->at("kept"), "yes");
  // The count sees the resolver's errors: the same look-up made as a required one raises.
  EXPECT_THROW(resolver->getComponent<DeviceInfo>("device_info"), RuntimeException);
  EXPECT_EQ(thrownOnThisThread, before + 1);
}

TEST_F(InjectorTest, AMissingRequiredFieldStopsInjectionBeforeTheBaseFields) {
  auto other = std::make_shared<ComponentResolver>();
  // Provides Store but no label. Injection thus sets store, passes over the optional deviceInfo
  // and stops at label.
  other->registerComponentProvider<Store>(std::make_shared<OrderedProvider<Store>>(order, "store"));
  auto step = std::make_shared<DerivedStep>();
  try {
    Injector(other).inject(step);
    FAIL() << "expected an error";
  } catch (const RuntimeException& error) {
    EXPECT_STREQ(error.what(), "Component is not registered for 'std.string#label'");
  }
  // Fields filled before the error keep their values; nothing is rolled back.
  EXPECT_NE(step->store, nullptr);
  EXPECT_EQ(step->appRepo, nullptr);
  EXPECT_EQ(step->clock, nullptr);
}

TEST_F(InjectorTest, AClassWithoutItsOwnDescriptionGetsItsBaseFields) {
  // injection() is found through inheritance and describes BaseStep, which is enough to fill the
  // inherited fields.
  auto step = std::make_shared<PlainDerivedStep>();
  injector->inject(step);
  EXPECT_EQ(step->clock->id, "clock");
}

TEST_F(InjectorTest, WithoutAResolverInjectionFailsCleanlyAndFillsNothing) {
  auto step = std::make_shared<DerivedStep>();
  try {
    Injector(nullptr).inject(step);
    FAIL() << "expected an error";
  } catch (const RuntimeException& error) {
    EXPECT_NE(std::string(error.what()).find("There is no component resolver to inject"), std::string::npos);
  }
  EXPECT_EQ(step->store, nullptr);
  EXPECT_EQ(step->clock, nullptr);
}

TEST_F(InjectorTest, ANullComponentLeavesTheFieldAsItWas) {
  auto other = std::make_shared<ComponentResolver>();
  // The key is registered, so this is not the missing-component error; the component itself is
  // null.
  other->injectComponentInstance<Clock>(nullptr);
  auto step = std::make_shared<BaseStep>();
  auto original = std::make_shared<Clock>(Clock{"original"});
  step->clock = original;
  Injector(other).inject(step);
  EXPECT_EQ(step->clock, original);
}

TEST_F(InjectorTest, CreateInjectsThroughTheDefaultInjector) {
  // Has to be in place before create() is called, which takes no injector of its own.
  InjectionScopedDefaultInjector scoped(injector);
  auto step = InjectorClass::create<DerivedStep>();
  EXPECT_EQ(step->clock->id, "clock");
  EXPECT_EQ(step->store->id, "store");
}

TEST_F(InjectorTest, ComponentsBuiltByTheResolverInjectTheirFields) {
  InjectionScopedDefaultInjector scoped(injector);
  resolver->registerComponent<Facade, Facade>();
  EXPECT_EQ(resolver->getComponent<Facade>()->clock->id, "clock");
}

TEST_F(InjectorTest, PendingInjectorQueuesUntilTheRealInjectorArrives) {
  InjectionScopedDefaultInjector scoped(std::make_shared<PendingInjector>());
  auto first = InjectorClass::create<BaseStep>();
  auto dropped = InjectorClass::create<DerivedStep>();
  auto second = InjectorClass::create<DerivedStep>();
  // Drops the only reference the test holds while the object is still queued.
  dropped.reset();
  EXPECT_EQ(first->clock, nullptr);
  EXPECT_EQ(second->store, nullptr);

  // Setting the real injector also drains the pending one it replaces, before the call returns.
  // Each id shows up once because the second step gets the cached clock.
  InjectorClass::setDefaultInjector(injector);
  // Queued objects in arrival order (the dropped one skipped): first's clock, then second's store.
  EXPECT_EQ(order, (std::vector<std::string>{"clock", "store"}));
  EXPECT_EQ(first->clock->id, "clock");
  EXPECT_EQ(second->store->id, "store");
  EXPECT_EQ(InjectorClass::getDefaultInjector(), injector);
}

TEST_F(InjectorTest, PendingInjectorSkipsAFailingObjectAndForwardsLateArrivals) {
  auto pending = std::make_shared<PendingInjector>();
  auto failing = std::make_shared<DerivedStep>();
  auto fine = std::make_shared<BaseStep>();
  pending->inject(failing);
  pending->inject(fine);
  // Has a Clock but no Store, so failing stops at its first field and never reaches the clock of
  // its base, while fine needs only the Clock.
  auto partial = std::make_shared<ComponentResolver>();
  partial->injectComponentInstance<Clock>(std::make_shared<Clock>(Clock{"c"}));
  pending->injectWith(std::make_shared<Injector>(partial));
  EXPECT_EQ(fine->clock->id, "c");
  EXPECT_EQ(failing->clock, nullptr);

  // An object handed to the pending injector after the hand-over is injected at once.
  auto late = std::make_shared<BaseStep>();
  pending->inject(late);
  EXPECT_EQ(late->clock->id, "c");
}

TEST_F(InjectorTest, PendingInjectorLosesNoObjectHandedOverConcurrently) {
  InjectionScopedDefaultInjector scoped(std::make_shared<PendingInjector>());
  // Sized beforehand, so the creating thread assigns to fixed slots; they are read only after the
  // join.
  std::vector<std::shared_ptr<BaseStep>> steps(200);
  std::thread creator([&] {
    for (auto& step : steps) step = InjectorClass::create<BaseStep>();
  });
  // Runs against the loop above. A step may be queued before the switch, injected directly after
  // it, or reach the old pending injector once that has been drained; each must end up with a
  // clock.
  InjectorClass::setDefaultInjector(injector);
  creator.join();
  for (const auto& step : steps) ASSERT_NE(step->clock, nullptr);
}

// A block-bodied provider, for tests that need to act while a resolver is building.
template <class T>
class BlockProvider : public ComponentProvider<T> {
 public:
  explicit BlockProvider(std::function<std::shared_ptr<T>()> body) : body_(std::move(body)) {}
  std::shared_ptr<T> provideComponent(ComponentResolver&) override { return body_(); }

 private:
  std::function<std::shared_ptr<T>()> body_;
};

TEST_F(InjectorTest, AnObjectQueuedDuringABuildDoesNotWaitForADrainThatWaitsForTheBuild) {
  // The builder holds the resolver's lock and queues an object while the drain, holding the pending
  // injector, waits for that same lock.
  auto pending = std::make_shared<PendingInjector>();
  auto queued = std::make_shared<BaseStep>();
  auto queuedDuringBuild = std::make_shared<BaseStep>();
  pending->inject(queued);
  // The two latches force the overlap: started opens once the builder is inside its provider,
  // draining once the hand-over is inside the Clock provider.
  std::latch started(1);
  std::latch draining(1);
  auto building = std::make_shared<ComponentResolver>();
  building->registerComponentProvider<Store>(std::make_shared<BlockProvider<Store>>([&] {
    started.count_down();
    draining.wait();
    // If this call waited for the drain to finish, neither thread could go on: the drain needs the
    // lock that is released only when this provider returns. The test would then hang, not fail.
    pending->inject(queuedDuringBuild);
    return std::make_shared<Store>(Store{"built"});
  }));
  auto drainingResolver = std::make_shared<ComponentResolver>();
  drainingResolver->registerComponentProvider<Clock>(std::make_shared<BlockProvider<Clock>>([&] {
    draining.count_down();
    building->getComponent<Store>();  // waits for the builder's lock
    return std::make_shared<Clock>(Clock{"c"});
  }));
  std::thread builder([&] { building->getComponent<Store>(); });
  started.wait();  // the builder now holds its resolver's lock
  // Drains on this thread. Injecting queued asks for a Clock, whose provider lets the builder
  // continue and then waits for it.
  pending->injectWith(std::make_shared<Injector>(drainingResolver));
  builder.join();
  // Answered from the cache. Running the provider again would count a latch down below zero, which
  // is not allowed.
  EXPECT_EQ(building->getComponent<Store>()->id, "built");
  EXPECT_EQ(queued->clock->id, "c");
  EXPECT_EQ(queuedDuringBuild->clock->id, "c");
}

TEST_F(InjectorTest, NothingIsInjectedWithoutADefaultInjector) {
  // A null default injector is accepted: create() still returns the object, with its fields as the
  // constructor left them.
  InjectionScopedDefaultInjector scoped(nullptr);
  auto step = InjectorClass::create<BaseStep>();
  EXPECT_EQ(step->clock, nullptr);
}

}  // namespace injector_test

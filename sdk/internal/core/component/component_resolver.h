// The SDK's dependency-injection container. Components are registered under a text key (a type's dotted
// full name, or that name, "#" and a component name), built once on first request by their provider and
// kept for the resolver's life; scoped repositories come from the resolver's application pool. Objects
// that are not components get their collaborators through the field injector (injector.h), which calls
// provideDependency.
//
// Thread-safety: every operation is safe from any thread. One recursive lock guards the registry and is
// held while a provider builds a component (nested look-ups on the same thread re-enter it), so each
// component is built exactly once; the repository pool's lock is taken inside it. A component whose
// construction needs itself, directly or through others, raises DependencyCycleException.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "sdk/internal/core/component/component_provider.h"
#include "sdk/internal/core/component/instance_loader.h"
#include "sdk/internal/core/component/type_handle.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/repository/repository_pool.h"

namespace tellovant::sdk::internal::core::component {

// A component was requested while it was being built:
// "Dependency cycle while resolving '<key>': a -> b -> a".
class DependencyCycleException : public exception::RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

class ComponentResolver {
 public:
  static constexpr std::string_view CLASS_KEY_SEPARATOR = "#";

  // Empty registry and an application pool over APP, SESSION and USER.
  ComponentResolver();
  ~ComponentResolver();
  ComponentResolver(const ComponentResolver&) = delete;
  ComponentResolver& operator=(const ComponentResolver&) = delete;

  // Adds a loader to the loaders shared by every resolver, unless one of its kind is there already
  // (InstanceLoaderComparator). The reflective loader is there from the start.
  static void addInstanceLoader(std::shared_ptr<InstanceLoader> loader);
  // type's full name + "#" + name.
  static std::string formatProviderKey(const TypeHandle& type, std::string_view name);

  // Registers under I's key a provider that builds Impl through the instance loaders on first request.
  // Registrations raise IllegalStateException "Component already registered for '<key>'" when the key
  // is taken; the registered provider stays.
  template <class I, class Impl>
  void registerComponent() {
    static_assert(std::is_base_of_v<I, Impl> || std::is_same_v<I, Impl>, "Impl must implement I");
    registerProvider(TypeHandle::of<I>().getName(),
                     std::make_shared<ImplementationProvider<I, Impl>>(nullptr));
  }
  template <class T>
  void registerComponentProvider(std::shared_ptr<ComponentProvider<T>> provider) {
    registerProvider(TypeHandle::of<T>().getName(), std::move(provider));
  }
  template <class T>
  void registerComponentProvider(std::string_view name, std::shared_ptr<ComponentProvider<T>> provider) {
    registerProvider(formatProviderKey(TypeHandle::of<T>(), name), std::move(provider));
  }
  // Registers (guarded as above) a provider that returns `instance`.
  template <class T>
  void injectComponentInstance(std::shared_ptr<T> instance) {
    registerProvider(TypeHandle::of<T>().getName(),
                     std::make_shared<InstanceProvider<T>>(std::move(instance)));
  }

  // Overrides replace whatever provider is registered under the key, without a check. A component
  // already resolved under the key stays cached, so an override only affects keys not yet resolved.
  template <class T>
  void overrideComponentInstance(std::shared_ptr<T> instance) {
    overrideProvider(TypeHandle::of<T>().getName(),
                     std::make_shared<InstanceProvider<T>>(std::move(instance)));
  }
  template <class T>
  void overrideComponentInstance(std::string_view name, std::shared_ptr<T> instance) {
    overrideProvider(formatProviderKey(TypeHandle::of<T>(), name),
                     std::make_shared<InstanceProvider<T>>(std::move(instance)));
  }
  template <class T, class Impl>
  void overrideComponent() {
    static_assert(std::is_base_of_v<T, Impl> || std::is_same_v<T, Impl>, "Impl must implement T");
    overrideProvider(TypeHandle::of<T>().getName(), std::make_shared<ImplementationProvider<T, Impl>>(this));
  }

  // True when nothing is registered under the key (T's, or T's with the name).
  template <class T>
  bool canRegisterComponent() const {
    return !isRegistered(TypeHandle::of<T>().getName());
  }
  template <class T>
  bool canRegisterComponent(std::string_view name) const {
    return !isRegistered(formatProviderKey(TypeHandle::of<T>(), name));
  }
  template <class T>
  bool hasRegisteredComponentProvider() const {
    return isRegistered(TypeHandle::of<T>().getName());
  }
  // Whether a component (possibly null) is cached under T's key.
  template <class T>
  bool hasResolvedComponent() const;

  // The component under T's key (or the named key): the cached one, else the provider's result, which
  // is then cached (null included). Raises RuntimeException "Component is not registered for '<key>'"
  // when no provider is registered; a failing provider's error passes unchanged and nothing is cached.
  // Repository types are looked up here too, not in the pool.
  template <class T>
  std::shared_ptr<T> getComponent() {
    return std::static_pointer_cast<T>(getComponent(TypeHandle::of<T>(), std::nullopt));
  }
  template <class T>
  std::shared_ptr<T> getComponent(std::string_view name) {
    return std::static_pointer_cast<T>(getComponent(TypeHandle::of<T>(), std::string(name)));
  }

  // What an injection point of type T receives: the named component when a name is given, else the
  // repository from the pool for a repository type, else the component under T's key.
  template <class T>
  std::shared_ptr<T> provideDependency(const std::optional<std::string>& name = std::nullopt) {
    return std::static_pointer_cast<T>(provideDependency(TypeHandle::of<T>(), name));
  }

  // The application pool's repository of type R (RepositoryPool::getRepository).
  template <class R>
  std::shared_ptr<R> getRepository() {
    return repositoryPool_.getRepository<R>();
  }
  // Swaps the transaction's SESSION and USER repositories into the application pool.
  void commitRepositoryTransaction(repository::RepositoryPool& transaction);
  // Places a ready repository into the application pool under T (for tests).
  template <class T>
  void injectTestRepository(std::shared_ptr<T> repository) {
    repositoryPool_.injectTestRepository<T>(std::move(repository));
  }

  // Type-erased forms of the look-ups above, for loaders and injectors; results point at an object of
  // `type`.
  std::shared_ptr<void> getComponent(const TypeHandle& type, const std::optional<std::string>& name);
  std::shared_ptr<void> provideDependency(const TypeHandle& type, const std::optional<std::string>& name);
  // provideDependency for an optional injection point: none, without raising, when the point names a
  // component and nothing is registered under its key; otherwise what provideDependency gives or raises.
  std::optional<std::shared_ptr<void>> findDependency(const TypeHandle& type, const std::optional<std::string>& name);
  std::shared_ptr<void> getRepository(const TypeHandle& type);
  // A new instance of `type` from the first loader that can build it. A loader failure other than a
  // missing description is logged as a warning and ends the search; then RuntimeException
  // "Failed to instantiate instance of class <type's text form>" is raised (a dependency cycle passes
  // unchanged).
  std::shared_ptr<void> instantiateComponent(const TypeHandle& type);

 private:
  template <class I, class Impl>
  class ImplementationProvider final : public ComponentProvider<I> {
   public:
    // `maker` is the resolver that builds the implementation, or null for the resolver asking.
    explicit ImplementationProvider(ComponentResolver* maker) : maker_(maker) {}
    std::shared_ptr<I> provideComponent(ComponentResolver& resolver) override {
      auto& builder = maker_ ? *maker_ : resolver;
      return std::static_pointer_cast<Impl>(builder.instantiateComponent(TypeHandle::of<Impl>()));
    }

   private:
    ComponentResolver* maker_;
  };

  template <class T>
  class InstanceProvider final : public ComponentProvider<T> {
   public:
    explicit InstanceProvider(std::shared_ptr<T> instance) : instance_(std::move(instance)) {}
    std::shared_ptr<T> provideComponent(ComponentResolver&) override { return instance_; }

   private:
    std::shared_ptr<T> instance_;
  };

  // The guarded registration every registering operation ends in.
  void registerProvider(const std::string& key, std::shared_ptr<ComponentProviderBase> provider);
  void overrideProvider(const std::string& key, std::shared_ptr<ComponentProviderBase> provider);
  bool isRegistered(const std::string& key) const;
  bool isResolved(const std::string& key) const;
  std::shared_ptr<void> resolve(const std::string& key);
  // resolve, but none when nothing is registered under the key.
  std::optional<std::shared_ptr<void>> resolveIfRegistered(const std::string& key);

  mutable std::recursive_mutex lock_;
  std::unordered_map<std::string, std::shared_ptr<ComponentProviderBase>> registeredComponentProviderMap_;
  std::unordered_map<std::string, std::shared_ptr<void>> resolvedComponentMap_;
  std::vector<std::string> keysBeingBuilt_;  // the current build chain, outermost first
  repository::RepositoryPool repositoryPool_;
};

template <class T>
bool ComponentResolver::hasResolvedComponent() const {
  return isResolved(TypeHandle::of<T>().getName());
}

}  // namespace tellovant::sdk::internal::core::component

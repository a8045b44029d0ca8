/*
 * Turns type and name requests into text keys and answers them from a cache, or by running the
 * registered provider once and caching its result. Keyed look-ups all end in resolveIfRegistered,
 * which also tracks the chain of keys under construction to detect cycles. A provider for an
 * implementation type calls back into instantiateComponent, which tries the shared loaders in
 * order; a loader receives the resolver, so building one object can re-enter the look-ups on the
 * same thread. Registry state belongs to each resolver under its own lock, while the loader list
 * is common to all resolvers and has a separate lock.
 */
#include "sdk/internal/core/component/component_resolver.h"

#include <algorithm>

#include "sdk/internal/core/component/instance_loader_comparator.h"
#include "sdk/internal/core/component/reflective_instance_loader.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::internal::core::component {

using exception::IllegalStateException;
using exception::RuntimeException;
using repository::RepositoryScope;

namespace {

auto& log() {
  return log::TvLog::of<ComponentResolver>();
}

// The loaders shared by every resolver, in InstanceLoaderComparator order. Written while the library
// starts up; the lock makes a late addition safe anyway.
struct InstanceLoaders {
  std::mutex lock;
  std::vector<std::shared_ptr<InstanceLoader>> loaders{std::make_shared<ReflectiveInstanceLoader>()};
};

InstanceLoaders& instanceLoaders() {
  static auto& shared = *new InstanceLoaders();  // never destroyed: read by threads while the process exits
  return shared;
}

// Keeps `key` on the build chain for the duration of one provider call.
class BuildGuard {
 public:
  BuildGuard(std::vector<std::string>& chain, const std::string& key) : chain_(chain) {
    chain_.push_back(key);
  }
  // Runs on exceptions too, so a key whose provider failed leaves the chain and can be requested
  // again without being mistaken for a cycle.
  ~BuildGuard() { chain_.pop_back(); }
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;

 private:
  std::vector<std::string>& chain_;
};

}  // namespace

ComponentResolver::ComponentResolver()
    : repositoryPool_({RepositoryScope::APP, RepositoryScope::SESSION, RepositoryScope::USER}) {}

ComponentResolver::~ComponentResolver() = default;

void ComponentResolver::addInstanceLoader(std::shared_ptr<InstanceLoader> loader) {
  if (!loader) return;
  auto& shared = instanceLoaders();
  std::lock_guard guard(shared.lock);
  InstanceLoaderComparator less;
  auto position = std::lower_bound(shared.loaders.begin(), shared.loaders.end(), loader, less);
  // lower_bound gives the first loader not ordered before the new one; if the new one is not
  // ordered before it either, the two are equivalent and the existing one stays. With kinds A and
  // C present, B is inserted before C, while a second C is dropped.
  if (position != shared.loaders.end() && !less(loader, *position)) return;  // one of its kind is there
  shared.loaders.insert(position, std::move(loader));
}

// Type a.B with name c gives a.B#c. An empty name gives a.B#, which is still a different key from
// the unnamed a.B.
std::string ComponentResolver::formatProviderKey(const TypeHandle& type, std::string_view name) {
  std::string key = type.getName();
  key += CLASS_KEY_SEPARATOR;
  key += name;
  return key;
}

void ComponentResolver::registerProvider(const std::string& key,
                                         std::shared_ptr<ComponentProviderBase> provider) {
  std::lock_guard guard(lock_);
  if (registeredComponentProviderMap_.contains(key)) {
    throw IllegalStateException("Component already registered for '" + key + "'");
  }
  registeredComponentProviderMap_.emplace(key, std::move(provider));
}

void ComponentResolver::overrideProvider(const std::string& key,
                                         std::shared_ptr<ComponentProviderBase> provider) {
  std::lock_guard guard(lock_);
  registeredComponentProviderMap_.insert_or_assign(key, std::move(provider));
}

bool ComponentResolver::isRegistered(const std::string& key) const {
  std::lock_guard guard(lock_);
  return registeredComponentProviderMap_.contains(key);
}

bool ComponentResolver::isResolved(const std::string& key) const {
  std::lock_guard guard(lock_);
  return resolvedComponentMap_.contains(key);
}

std::shared_ptr<void> ComponentResolver::getComponent(const TypeHandle& type,
                                                      const std::optional<std::string>& name) {
  return name ? resolve(formatProviderKey(type, *name)) : resolve(type.getName());
}

std::shared_ptr<void> ComponentResolver::resolve(const std::string& key) {
  auto component = resolveIfRegistered(key);
  // Tests the optional, not the pointer inside it: a registered component that is null is returned
  // as null and raises nothing.
  if (!component) throw RuntimeException("Component is not registered for '" + key + "'");
  return std::move(*component);
}

std::optional<std::shared_ptr<void>> ComponentResolver::resolveIfRegistered(const std::string& key) {
  std::lock_guard guard(lock_);
  if (auto cached = resolvedComponentMap_.find(key); cached != resolvedComponentMap_.end()) {
    return cached->second;
  }
  auto registered = registeredComponentProviderMap_.find(key);
  if (registered == registeredComponentProviderMap_.end()) return std::nullopt;
  // The lock is held during a build, so the chain belongs to the current thread and a repeated key
  // means a real cycle, not another thread's work.
  if (std::find(keysBeingBuilt_.begin(), keysBeingBuilt_.end(), key) != keysBeingBuilt_.end()) {
    std::string chain;
    // Lists the whole chain, including keys outside the cycle: with x, a and b under construction
    // and a requested again, the text ends in x -> a -> b -> a.
    for (const auto& outer : keysBeingBuilt_) chain += outer + " -> ";
    throw DependencyCycleException("Dependency cycle while resolving '" + key + "': " + chain + key);
  }
  // The provider may register or resolve other keys, so keep no iterator across the call.
  auto provider = registered->second;
  std::shared_ptr<void> component;
  {
    BuildGuard building(keysBeingBuilt_, key);
    component = provider->provide(*this);
  }
  resolvedComponentMap_.emplace(key, component);
  return component;
}

std::shared_ptr<void> ComponentResolver::provideDependency(const TypeHandle& type,
                                                           const std::optional<std::string>& name) {
  if (name) return getComponent(type, name);
  if (type.isRepository()) return getRepository(type);
  return getComponent(type, std::nullopt);
}

std::optional<std::shared_ptr<void>> ComponentResolver::findDependency(const TypeHandle& type,
                                                                      const std::optional<std::string>& name) {
  if (name) return resolveIfRegistered(formatProviderKey(type, *name));
  // The pool's result is wrapped in a filled optional, so only the keyed look-ups can return none.
  if (type.isRepository()) return getRepository(type);
  return resolveIfRegistered(type.getName());
}

std::shared_ptr<void> ComponentResolver::getRepository(const TypeHandle& type) {
  return repositoryPool_.getRepository(type);
}

void ComponentResolver::commitRepositoryTransaction(repository::RepositoryPool& transaction) {
  repositoryPool_.commitRepositoryTransaction(transaction);
}

std::shared_ptr<void> ComponentResolver::instantiateComponent(const TypeHandle& type) {
  std::vector<std::shared_ptr<InstanceLoader>> loaders;
  {
    auto& shared = instanceLoaders();
    std::lock_guard guard(shared.lock);
    // Copied so that the lock is released before any loader runs. A loader may resolve
    // dependencies that come back into this method, and this mutex is not recursive.
    loaders = shared.loaders;
  }
  for (const auto& loader : loaders) {
    try {
      return loader->instantiate(type, *this);
    } catch (const NoTypeDescriptionException&) {
      continue;
    } catch (const DependencyCycleException&) {
      // Must stay ahead of the catch-all, which would log the cycle and replace its chain text
      // with the general failure below.
      throw;
    } catch (...) {
      log().warn(std::current_exception());
      break;
    }
  }
  // Reached when no loader had a description or when one failed. The cause is only in the log; the
  // exception names just the type.
  throw RuntimeException("Failed to instantiate instance of class " + type.toString());
}

}  // namespace tellovant::sdk::internal::core::component

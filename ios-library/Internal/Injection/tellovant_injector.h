// Fills the injected properties of platform-layer objects from the resolver in use, and installs the
// core's default injector bound to that resolver. A platform class lists its injected properties once:
//
//   static TellovantDependencies<DependencyInjectionHelper> tellovant_dependencies() {
//     return TellovantInjection::dependenciesForClass<DependencyInjectionHelper>(
//         {tellovantProperty("metaDataReader", &DependencyInjectionHelper::metaDataReader_)});
//   }
//   DependencyInjectionHelper() { TellovantInjection::inject(*this, tellovant_dependencies()); }
//
// Thread-safe: the resolver reference is guarded by a small lock; injection runs on the caller's thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "sdk/internal/core/component/component_resolver.h"

namespace tellovant::ios {

// One injected property of a platform class T: its name, its declared type and how to set it.
template <class T>
struct TellovantProperty {
  std::string name;
  sdk::internal::core::component::TypeHandle type;
  std::function<void(T& object, const std::shared_ptr<void>& value)> set;
};

template <class T>
using TellovantDependencies = std::vector<TellovantProperty<T>>;

// The property `name` of T held in `member`, a shared_ptr of the declared type.
template <class T, class X>
TellovantProperty<T> tellovantProperty(std::string name, std::shared_ptr<X> T::*member) {
  return TellovantProperty<T>{std::move(name), sdk::internal::core::component::TypeHandle::of<X>(),
                              [member](T& object, const std::shared_ptr<void>& value) {
                                object.*member = std::static_pointer_cast<X>(value);
                              }};
}

class TellovantInjector {
 public:
  // The one process-wide injector, made on first use.
  static TellovantInjector& defaultInjector();

  TellovantInjector(const TellovantInjector&) = delete;
  TellovantInjector& operator=(const TellovantInjector&) = delete;

  // Stores the resolver, then updateSharedInjector.
  void setComponentResolver(std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver);
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> getComponentResolver() const;
  // Installs a core Injector bound to the stored resolver as the default injector; objects queued until
  // then are injected in arrival order.
  void updateSharedInjector();

  // Sets each listed property of `object` to ComponentResolver::provideDependency of its declared type
  // (no name) from the stored resolver; without a resolver every listed property is set to null. A
  // property that cannot be resolved raises the resolver's error.
  template <class T>
  void inject(T& object, const TellovantDependencies<T>& dependencies) {
    auto resolver = getComponentResolver();
    for (const auto& property : dependencies) {
      property.set(object, resolver ? resolver->provideDependency(property.type, std::nullopt) : nullptr);
    }
  }

 private:
  TellovantInjector() = default;

  mutable std::mutex lock_;
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> componentResolver_;  // guarded by lock_
};

// The entry points platform classes call.
class TellovantInjection {
 public:
  TellovantInjection() = delete;

  // Forwards to the default TellovantInjector.
  template <class T>
  static void inject(T& object, const TellovantDependencies<T>& dependencies) {
    TellovantInjector::defaultInjector().inject(object, dependencies);
  }

  // `own`, joined with the properties Super declares through its own tellovant_dependencies (when
  // Super is given and has them); a name listed by both is taken once, as T lists it.
  template <class T, class Super = void>
  static TellovantDependencies<T> dependenciesForClass(TellovantDependencies<T> own) {
    if constexpr (!std::is_void_v<Super>) {
      static_assert(std::is_base_of_v<Super, T>, "Super must be a base of T");
      if constexpr (requires { Super::tellovant_dependencies(); }) {
        for (auto& inherited : Super::tellovant_dependencies()) {
          bool listed = false;
          for (const auto& property : own) listed = listed || property.name == inherited.name;
          if (listed) continue;
          own.push_back(
              TellovantProperty<T>{inherited.name, inherited.type,
                                   [set = inherited.set](T& object, const std::shared_ptr<void>& value) {
                                     set(static_cast<Super&>(object), value);
                                   }});
        }
      }
    }
    return own;
  }
};

}  // namespace tellovant::ios

/*
 * Keeps the resolver in use for platform objects and, on each change, installs a core injector
 * bound to the same one, so that both layers resolve from one registry.
 */
#include "ios-library/Internal/Injection/tellovant_injector.h"

#include "sdk/internal/core/component/injector_class.h"

namespace tellovant::ios {

using sdk::internal::core::component::ComponentResolver;
using sdk::internal::core::component::Injector;
using sdk::internal::core::component::InjectorClass;

TellovantInjector& TellovantInjector::defaultInjector() {
  // Never destroyed: it holds the resolver, which threads of the library use while the process exits.
  static auto& instance = *new TellovantInjector();
  return instance;
}

void TellovantInjector::setComponentResolver(std::shared_ptr<ComponentResolver> resolver) {
  {
    std::lock_guard guard(lock_);
    componentResolver_ = std::move(resolver);
  }
  // Called after the guard is released: getComponentResolver takes lock_ again, and a std::mutex
  // is not recursive, so calling it inside the block above could deadlock.
  updateSharedInjector();
}

std::shared_ptr<ComponentResolver> TellovantInjector::getComponentResolver() const {
  std::lock_guard guard(lock_);
  return componentResolver_;
}

void TellovantInjector::updateSharedInjector() {
  InjectorClass::setDefaultInjector(std::make_shared<Injector>(getComponentResolver()));
}

}  // namespace tellovant::ios

// Installs an injector as the process-wide default for the life of a test and puts the previous default
// back afterwards, so tests that depend on the default injector do not leak into each other.
#pragma once

#include <memory>

#include "sdk/internal/core/component/injector_class.h"

namespace tellovant::test_support {

class InjectionScopedDefaultInjector {
 public:
  explicit InjectionScopedDefaultInjector(std::shared_ptr<sdk::internal::core::component::Injector> injector)
      : previous_(sdk::internal::core::component::InjectorClass::getDefaultInjector()) {
    // Replace without handing a pending queue over: the previous default comes back unchanged.
    sdk::internal::core::component::InjectorClass::setDefaultInjector(nullptr);
    sdk::internal::core::component::InjectorClass::setDefaultInjector(std::move(injector));
  }
  ~InjectionScopedDefaultInjector() {
    sdk::internal::core::component::InjectorClass::setDefaultInjector(nullptr);
    sdk::internal::core::component::InjectorClass::setDefaultInjector(previous_);
  }
  InjectionScopedDefaultInjector(const InjectionScopedDefaultInjector&) = delete;
  InjectionScopedDefaultInjector& operator=(const InjectionScopedDefaultInjector&) = delete;

 private:
  std::shared_ptr<sdk::internal::core::component::Injector> previous_;
};

}  // namespace tellovant::test_support

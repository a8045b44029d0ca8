// Makes the component registered under one key. The resolver calls a provider at most once per key as
// long as the call succeeds, under the resolver's lock, and keeps what it returns (null included).
#pragma once

#include <memory>

namespace tellovant::sdk::internal::core::component {

class ComponentResolver;

// The form the resolver stores: the result points at an object of the key's type.
class ComponentProviderBase {
 public:
  virtual ~ComponentProviderBase() = default;
  virtual std::shared_ptr<void> provide(ComponentResolver& resolver) = 0;
};

// A provider of components of type T.
template <class T>
class ComponentProvider : public ComponentProviderBase {
 public:
  // The component, or null; `resolver` is the resolver asking, for the component's own look-ups.
  virtual std::shared_ptr<T> provideComponent(ComponentResolver& resolver) = 0;

  std::shared_ptr<void> provide(ComponentResolver& resolver) final { return provideComponent(resolver); }
};

}  // namespace tellovant::sdk::internal::core::component

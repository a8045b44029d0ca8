// A ComponentProvider made from a block (a callable taking the resolver and returning the component), for
// the platform layer's registrations that compute their component. Immutable once made; the block runs
// under the resolver's lock, at most once per successful resolution.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "sdk/internal/core/component/component_provider.h"

namespace tellovant::ios {

template <class T>
class TellovantComponentProviderAdapter final : public sdk::internal::core::component::ComponentProvider<T> {
 public:
  using Block = std::function<std::shared_ptr<T>(sdk::internal::core::component::ComponentResolver&)>;

  explicit TellovantComponentProviderAdapter(Block block) : componentProvider_(std::move(block)) {}

  // A new adapter holding `block`.
  static std::shared_ptr<TellovantComponentProviderAdapter> providerWithBlock(Block block) {
    return std::make_shared<TellovantComponentProviderAdapter>(std::move(block));
  }

  // The block's result for `resolver`.
  std::shared_ptr<T> provideComponent(sdk::internal::core::component::ComponentResolver& resolver) override {
    return componentProvider_(resolver);
  }

 private:
  const Block componentProvider_;
};

}  // namespace tellovant::ios

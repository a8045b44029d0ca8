// The instance loader for classes of the platform layer, which carry no injection description: it makes
// the object with its public constructor without parameters and ignores the resolver. Such classes fill
// their own injected properties in their constructor (TellovantInjection). It sorts after the core's
// reflective loader. Stateless; safe from any thread.
#pragma once

#include "sdk/internal/core/component/instance_loader.h"

namespace tellovant::ios {

class NativeInstanceLoader final : public sdk::internal::core::component::InstanceLoader {
 public:
  // A new instance of `type`. Raises RuntimeException
  // "Can't instantiate [<type>]. It has no public constructor without parameters." when it has none.
  std::shared_ptr<void> instantiate(const sdk::internal::core::component::TypeHandle& type,
                                    sdk::internal::core::component::ComponentResolver& resolver) override;
};

}  // namespace tellovant::ios

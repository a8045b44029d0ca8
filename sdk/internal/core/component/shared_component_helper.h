// The core's table of default components, registered with a new component resolver before the platform
// layer's own services. Each row is registered only while its key is still free, so nothing registered
// earlier is replaced and running the table never fails; nothing is built while registering. Call it
// on one thread while the resolver is being set up.
#pragma once

#include "sdk/internal/core/component/component_resolver.h"

namespace tellovant::sdk::internal::core::component {

class SharedComponentHelper {
 public:
  SharedComponentHelper() = delete;

  // Registers the table's rows, in order, each where its key is free.
  static void registerSharedComponentProviders(ComponentResolver& resolver);

  // One row of the table: registerComponent<I, Impl> when I's key is free, otherwise nothing.
  template <class I, class Impl>
  static void registerComponentIfCan(ComponentResolver& resolver) {
    if (resolver.canRegisterComponent<I>()) resolver.registerComponent<I, Impl>();
  }
};

}  // namespace tellovant::sdk::internal::core::component

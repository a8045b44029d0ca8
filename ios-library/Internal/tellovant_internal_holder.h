// The process-wide reference to the current bridge, which Tellovant::internal() answers. The first call
// makes the bridge, exactly once even when first calls race; reset replaces the component registry and
// drops the bridge in one step, so no call ever sees a bridge of the old registry after the reset or a
// bridge being built. When nothing registered the components yet, the first bridge registers them.
//
// Thread-safe. A bridge is made under the holder's lock; making one must not call back into the holder.
#pragma once

#include <functional>
#include <memory>

#include "ios-library/Internal/tellovant_internal.h"

namespace tellovant::ios {

class TellovantInternalHolder {
 public:
  using Factory = std::function<std::shared_ptr<TellovantInternal>()>;

  TellovantInternalHolder() = delete;

  // The current bridge, made with the factory when there is none.
  static std::shared_ptr<TellovantInternal> internal();
  // The current bridge, or null; makes none.
  static std::shared_ptr<TellovantInternal> current();
  // Resets the current bridge (made first when there is none) with `resetBridge`, drops it and registers
  // the components anew. What resetBridge raises reaches the caller, and then nothing is dropped.
  static void reset(const std::function<void(TellovantInternal&)>& resetBridge);
  // Drops the current bridge without resetting it and registers the components anew: the library as a
  // new app life finds it when it is loaded.
  static void restart();

  // Replaces how bridges are made (an empty factory restores TellovantInternal::create) and drops the
  // current bridge; returns the factory used before. For tests.
  static Factory setFactory(Factory factory);
};

}  // namespace tellovant::ios

/*
 * Keeps one bridge and one optional factory behind a single mutex, and builds the bridge on
 * demand. Lookups copy the shared pointer out under the lock, so a caller's bridge stays alive
 * even if another thread drops the holder's reference. Reset, restart and a factory change all
 * just clear that reference; the next lookup or reset builds a new bridge.
 */
#include "ios-library/Internal/tellovant_internal_holder.h"

#include <mutex>
#include <utility>

#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"

namespace tellovant::ios {

namespace {

struct Holder {
  std::mutex lock;
  std::shared_ptr<TellovantInternal> bridge;  // guarded by lock
  TellovantInternalHolder::Factory factory;   // guarded by lock; empty: TellovantInternal::create
};

Holder& holder() {
  static auto& instance = *new Holder();  // never destroyed: threads may reach the bridge while the process exits
  return instance;
}

// Requires the holder's lock.
std::shared_ptr<TellovantInternal>& currentOrNew(Holder& state) {
  if (!state.bridge) {
    if (state.factory) {
      state.bridge = state.factory();
    } else {
      // Registers only when no resolver exists, so a registry already in place is kept. A custom
      // factory bypasses this step.
      if (!TellovantInjector::defaultInjector().getComponentResolver()) {
        TellovantComponentHelper::registerComponents();
      }
      state.bridge = TellovantInternal::create();
    }
  }
  return state.bridge;
}

}  // namespace

std::shared_ptr<TellovantInternal> TellovantInternalHolder::internal() {
  auto& state = holder();
  std::lock_guard hold(state.lock);
  return currentOrNew(state);
}

std::shared_ptr<TellovantInternal> TellovantInternalHolder::current() {
  auto& state = holder();
  std::lock_guard hold(state.lock);
  return state.bridge;
}

void TellovantInternalHolder::reset(const std::function<void(TellovantInternal&)>& resetBridge) {
  auto& state = holder();
  std::lock_guard hold(state.lock);
  // Runs under a non-recursive mutex, so resetBridge must not call the holder. The result is
  // dereferenced untested, so a factory must not return null.
  resetBridge(*currentOrNew(state));
  state.bridge.reset();
  TellovantComponentHelper::registerComponents();
}

void TellovantInternalHolder::restart() {
  auto& state = holder();
  std::lock_guard hold(state.lock);
  state.bridge.reset();
  TellovantComponentHelper::registerComponents();
}

TellovantInternalHolder::Factory TellovantInternalHolder::setFactory(Factory factory) {
  auto& state = holder();
  std::lock_guard hold(state.lock);
  state.bridge.reset();
  // Unlike reset and restart, this leaves the component registry as it is.
  return std::exchange(state.factory, std::move(factory));
}

}  // namespace tellovant::ios

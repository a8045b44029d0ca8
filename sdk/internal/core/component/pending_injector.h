// The default injector until the platform layer has filled a resolver: it only queues the objects handed
// to it. When the real injector is installed (InjectorClass::setDefaultInjector) the queue is drained
// into it in arrival order, and objects handed over later are passed straight to it, so none is left
// behind. The queue holds objects weakly: one dropped before the drain is skipped.
// Thread-safe: the drain holds the injector's drain lock throughout, and its look-ups take the resolver's
// lock inside it (queue before resolver). The queue itself is guarded by a separate lock that is only
// ever held for one push or pop, with nothing taken inside it, so an object that injects itself while a
// resolver builds it (resolver lock held) cannot deadlock against a drain.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "sdk/internal/core/component/injector.h"

namespace tellovant::sdk::internal::core::component {

class PendingInjector final : public Injector {
 public:
  // Bound to a fresh, empty resolver of its own, which is never consulted.
  PendingInjector();

  // Queues the object; injects nothing. After the hand-over, injects with the new injector.
  void inject(const TypeHandle& type, const std::shared_ptr<void>& object) override;
  using Injector::inject;

  // Injects every queued object with `injector`, oldest first, including objects queued while it
  // drains, then passes later objects to it. A queued object whose injection fails is logged as a
  // warning and skipped, so one bad object does not keep the others or the injector from installing.
  void injectWith(const std::shared_ptr<Injector>& injector);

 private:
  std::recursive_mutex drainLock_;
  std::mutex queueLock_;
  std::deque<std::pair<TypeHandle, std::weak_ptr<void>>> objects_;  // guarded by queueLock_
  std::shared_ptr<Injector> successor_;                             // guarded by queueLock_
};

}  // namespace tellovant::sdk::internal::core::component

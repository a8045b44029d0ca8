/*
 * Parks objects with their type while successor_ is null and forwards to successor_ once it is
 * set. Both inject and injectWith let go of queueLock_ before calling another injector, because
 * injection can create objects that come back to inject on the same thread.
 */
#include "sdk/internal/core/component/pending_injector.h"

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::internal::core::component {

namespace {
auto& log() {
  return log::TvLog::of<PendingInjector>();
}
}  // namespace

PendingInjector::PendingInjector() : Injector(std::make_shared<ComponentResolver>()) {}

void PendingInjector::inject(const TypeHandle& type, const std::shared_ptr<void>& object) {
  std::shared_ptr<Injector> successor;
  {
    std::lock_guard guard(queueLock_);
    if (!successor_) {
      objects_.emplace_back(type, object);
      return;
    }
    successor = successor_;
  }
  successor->inject(type, object);
}

void PendingInjector::injectWith(const std::shared_ptr<Injector>& injector) {
  std::lock_guard drain(drainLock_);
  while (true) {
    // The type here is a placeholder, overwritten by the popped entry before it is used.
    std::pair<TypeHandle, std::weak_ptr<void>> next{TypeHandle::of<PendingInjector>(), {}};
    {
      std::lock_guard guard(queueLock_);
      if (objects_.empty()) {
        // From here on objects go straight to the new injector; none can fall between.
        successor_ = injector;
        return;
      }
      next = std::move(objects_.front());
      objects_.pop_front();
    }
    // The strong reference keeps the object alive until its injection ends; an expired entry gives
    // null.
    auto object = next.second.lock();
    if (!object) continue;
    try {
      injector->inject(next.first, object);
    } catch (...) {
      log().warn("Failed to inject queued object of %s", next.first.toString());
      log().warn(std::current_exception());
    }
  }
}

}  // namespace tellovant::sdk::internal::core::component

/*
 * Keeps one default injector for the process in a lock-guarded holder and routes objects to it.
 * Callers work on a shared_ptr copied out under the lock, so a replacement made meanwhile cannot
 * destroy the injector they are using.
 */
#include "sdk/internal/core/component/injector_class.h"

#include <mutex>

#include "sdk/internal/core/component/pending_injector.h"

namespace tellovant::sdk::internal::core::component {

namespace {
struct DefaultInjector {
  std::mutex lock;
  std::shared_ptr<Injector> injector = std::make_shared<PendingInjector>();
};

DefaultInjector& defaultInjector() {
  // Never destroyed: threads of the library read it while the process exits.
  static auto& holder = *new DefaultInjector();
  return holder;
}
}  // namespace

std::shared_ptr<Injector> InjectorClass::getDefaultInjector() {
  auto& holder = defaultInjector();
  std::lock_guard guard(holder.lock);
  return holder.injector;
}

void InjectorClass::setDefaultInjector(std::shared_ptr<Injector> injector) {
  if (injector) {
    // Drained before the swap and without holder.lock: injection may build objects that call
    // getDefaultInjector, and one thread cannot lock a std::mutex twice. Objects reaching the
    // pending injector after the drain are forwarded by it.
    if (auto pending = std::dynamic_pointer_cast<PendingInjector>(getDefaultInjector())) {
      pending->injectWith(injector);
    }
  }
  auto& holder = defaultInjector();
  std::lock_guard guard(holder.lock);
  holder.injector = std::move(injector);
}

void InjectorClass::inject(const TypeHandle& type, const std::shared_ptr<void>& object) {
  if (auto injector = getDefaultInjector()) injector->inject(type, object);
}

void InjectorClass::injectIfDescribed(const TypeHandle& type, const std::shared_ptr<void>& object) {
  const TypeDescription* description = type.getDescription();
  if (description != nullptr && description->hasInjectedFields()) inject(type, object);
}

}  // namespace tellovant::sdk::internal::core::component

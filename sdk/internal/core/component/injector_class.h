// The process-wide default injector, through which objects get their injected fields. Until the
// platform layer installs an Injector bound to its resolver, the default is a PendingInjector that
// queues the objects; installing the real one drains that queue into it.
//
//   auto useCase = InjectorClass::create<GetActivitiesUseCase>(query);   // built and injected
//
// Thread-safe: the default is read and replaced under a small lock of its own; injection runs on the
// caller's thread, outside that lock.
#pragma once

#include <memory>
#include <utility>

#include "sdk/internal/core/component/injection_access.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/type_handle.h"

namespace tellovant::sdk::internal::core::component {

class InjectorClass {
 public:
  InjectorClass() = delete;

  // Hands `object` (most derived type T) to the default injector; does nothing when there is none.
  template <class T>
  static void inject(const std::shared_ptr<T>& object) {
    inject(TypeHandle::of<T>(), object);
  }
  static void inject(const TypeHandle& type, const std::shared_ptr<void>& object);

  // A new T made with `arguments` whose injected fields, its bases' included, have been handed to the
  // default injector: how an object injects itself. Errors of a non-optional field pass out of create.
  template <class T, class... A>
  static std::shared_ptr<T> create(A&&... arguments) {
    auto object = InjectionAccess::create<T>(std::forward<A>(arguments)...);
    injectIfDescribed(TypeHandle::of<T>(), object);
    return object;
  }
  // Hands `object` to the default injector when its type declares injected fields.
  static void injectIfDescribed(const TypeHandle& type, const std::shared_ptr<void>& object);

  // Replaces the default injector. When the current default is a PendingInjector and `injector` is not
  // null, the queued objects are injected with `injector` first.
  static void setDefaultInjector(std::shared_ptr<Injector> injector);
  // The current default injector, or null.
  static std::shared_ptr<Injector> getDefaultInjector();
};

}  // namespace tellovant::sdk::internal::core::component

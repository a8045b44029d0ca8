// Fills the injected fields of an object from one component resolver: the fields its type describes,
// then those of its base types (type_description.h). A field of type ComponentResolver receives the
// injector's own resolver; any other receives ComponentResolver::provideDependency of its type and
// name. Immutable; inject may run on any thread, taking the resolver's lock for each look-up.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_handle.h"

namespace tellovant::sdk::internal::core::component {

class ComponentResolver;

class Injector {
 public:
  explicit Injector(std::shared_ptr<ComponentResolver> componentResolver);
  virtual ~Injector();
  Injector(const Injector&) = delete;
  Injector& operator=(const Injector&) = delete;

  // Fills the fields of `object`, whose most derived type must be T. A non-optional field that cannot be
  // resolved raises the resolver's error and leaves the later fields empty; an optional one keeps its
  // value. A null value leaves its field as it was.
  template <class T>
  void inject(const std::shared_ptr<T>& object) {
    inject(TypeHandle::of<T>(), object);
  }
  // The same for an object of `type`; `object` points at it. Raises NullPointerException for null.
  virtual void inject(const TypeHandle& type, const std::shared_ptr<void>& object);

  const std::shared_ptr<ComponentResolver>& getComponentResolver() const { return componentResolver_; }

 private:
  void injectField(void* object, const FieldDescriptor& field);

  const std::shared_ptr<ComponentResolver> componentResolver_;
};

}  // namespace tellovant::sdk::internal::core::component

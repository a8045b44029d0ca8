/*
 * Walks an object from its most derived type up its described bases and writes resolved components
 * into the fields listed at each level. inject checks the object and the resolver before the walk,
 * which is why injectField uses componentResolver_ without a check. The object travels as an
 * untyped pointer, so the pointer and the description must move up the chain together.
 */
#include "sdk/internal/core/component/injector.h"

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::component {

Injector::Injector(std::shared_ptr<ComponentResolver> componentResolver)
    : componentResolver_(std::move(componentResolver)) {}

Injector::~Injector() = default;

void Injector::inject(const TypeHandle& type, const std::shared_ptr<void>& object) {
  if (!object) {
    throw exception::NullPointerException(
        std::string("Can not inject into null object of " + type.toString()));
  }
  // The resolver may have been cleared while a library thread still works: fail that work cleanly.
  if (!componentResolver_) {
    throw exception::IllegalStateException("There is no component resolver to inject " + type.toString());
  }
  void* target = object.get();
  // A type without a description ends the walk at once, without an error.
  for (const TypeDescription* description = type.getDescription(); description != nullptr;) {
    for (const auto& field : description->getFields()) injectField(target, field);
    const auto& base = description->getBaseType();
    if (!base) break;
    // Done before `description` moves on, since the cast belongs to the derived type. With
    // multiple inheritance a base part can sit at another address, and the setters cast the
    // pointer blindly.
    target = description->toBase(target);
    description = base->getDescription();
  }
}

void Injector::injectField(void* object, const FieldDescriptor& field) {
  try {
    std::shared_ptr<void> value;
    // Tested before any look-up, so a name on such a field has no effect.
    if (field.point.type == TypeHandle::of<ComponentResolver>()) {
      value = componentResolver_;
    } else if (field.point.optional) {
      // An absent optional component is the usual case (a platform without it), not an error.
      auto found = componentResolver_->findDependency(field.point.type, field.point.name);
      if (!found) return;
      value = std::move(*found);
    } else {
      value = componentResolver_->provideDependency(field.point.type, field.point.name);
    }
    if (value) field.set(object, value);
  } catch (const exception::RuntimeException&) {
    // Optional fields absorb only the two exception families caught here; anything else still
    // passes out.
    if (!field.point.optional) throw;
  } catch (const TellovantException&) {
    if (!field.point.optional) throw;
  }
}

}  // namespace tellovant::sdk::internal::core::component

// The instance loader for types with an injection description (type_description.h): it calls the
// constructor marked Inject, or else the public constructor without parameters, with arguments resolved
// one by one through ComponentResolver::provideDependency, then has the default injector fill the new
// object's injected fields (the object injecting itself). Stateless; safe from any thread.
#pragma once

#include "sdk/internal/core/component/instance_loader.h"

namespace tellovant::sdk::internal::core::component {

class ReflectiveInstanceLoader : public InstanceLoader {
 public:
  // Raises NoTypeDescriptionException for a type without description, and RuntimeException
  // "Can't instantiate [<type>]. It must not have multiple injectable constructors" or
  // "Can't instantiate [<type>]. It must have exactly one injectable constructor." when no single
  // constructor qualifies; an argument that cannot be resolved fails unchanged; a failing constructor
  // (or self-injection) is logged at debug level and raised as
  // "Can not instantiate [<type>] :<the failure's text form>".
  std::shared_ptr<void> instantiate(const TypeHandle& type, ComponentResolver& resolver) override;
};

}  // namespace tellovant::sdk::internal::core::component

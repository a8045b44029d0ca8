// Builds a new instance of a type for the component resolver. The resolver asks its loaders in order;
// a loader that has no description of the type raises NoTypeDescriptionException so that the next one
// is tried. Loaders are stateless and safe to call from any thread.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_handle.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::component {

class ComponentResolver;

// The loader has no description of the type it was asked to build.
class NoTypeDescriptionException : public exception::RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

class InstanceLoader {
 public:
  virtual ~InstanceLoader() = default;
  // A new instance of `type` (the result points at an object of that type), resolving what it needs
  // from `resolver`. Raises NoTypeDescriptionException when it cannot describe the type, or any error.
  virtual std::shared_ptr<void> instantiate(const TypeHandle& type, ComponentResolver& resolver) = 0;
};

}  // namespace tellovant::sdk::internal::core::component

/*
 * Builds an object in three steps: choose a constructor from the type's description, resolve its
 * arguments, then invoke it and let the default injector fill the fields. Resolving arguments can
 * lead back into a loader for their own types, so builds may nest. Where a step stands relative to
 * the try block decides whether its error arrives unchanged or wrapped.
 */
#include "sdk/internal/core/component/reflective_instance_loader.h"

#include <vector>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::internal::core::component {

using exception::RuntimeException;

namespace {
auto& log() {
  return log::TvLog::of<ReflectiveInstanceLoader>();
}

// A marked constructor wins wherever it stands in the list, and unmarked ones with parameters are
// passed over. For example, an unmarked T() beside a marked T(A) yields T(A), while an unmarked
// T(A) alone throws. The result refers into the description, which is never destroyed.
const ConstructorDescriptor& injectableConstructor(const TypeHandle& type,
                                                   const TypeDescription& description) {
  const ConstructorDescriptor* marked = nullptr;
  const ConstructorDescriptor* withoutParameters = nullptr;
  for (const auto& constructor : description.getConstructors()) {
    if (constructor.inject) {
      if (marked != nullptr) {
        throw RuntimeException("Can't instantiate [" + type.toString() +
                               "]. It must not have multiple injectable constructors");
      }
      marked = &constructor;
    } else if (constructor.parameters.empty()) {
      withoutParameters = &constructor;
    }
  }
  if (marked != nullptr) return *marked;
  if (withoutParameters != nullptr) return *withoutParameters;
  throw RuntimeException("Can't instantiate [" + type.toString() +
                         "]. It must have exactly one injectable constructor.");
}
}  // namespace

std::shared_ptr<void> ReflectiveInstanceLoader::instantiate(const TypeHandle& type,
                                                            ComponentResolver& resolver) {
  const TypeDescription* description = type.getDescription();
  if (description == nullptr)
    throw NoTypeDescriptionException("No injection description of " + type.toString());
  const ConstructorDescriptor& constructor = injectableConstructor(type, *description);

  std::vector<std::shared_ptr<void>> arguments;
  arguments.reserve(constructor.parameters.size());
  for (const auto& parameter : constructor.parameters) {
    // Order matters: invoke casts each argument by its index to the parameter type. Outside the
    // try, so a resolver error is not wrapped.
    arguments.push_back(resolver.provideDependency(parameter.type, parameter.name));
  }
  try {
    auto object = constructor.invoke(arguments);
    // The object injects itself, as its constructor would.
    InjectorClass::injectIfDescribed(type, object);
    return object;
  } catch (const DependencyCycleException&) {
    // Caught ahead of the catch-all so that a cycle met during construction or self-injection
    // keeps its exception type.
    throw;
  } catch (...) {
    auto failure = std::current_exception();
    log().debug(failure);
    throw RuntimeException("Can not instantiate [" + type.toString() +
                           "] :" + exception::toStringOf(failure));
  }
}

}  // namespace tellovant::sdk::internal::core::component

/*
 * Makes an object from its type handle alone, testing for a usable constructor first so that a
 * type without one fails with its own name in the message.
 */
#include "ios-library/Internal/Injection/native_instance_loader.h"

#include <string>

namespace tellovant::ios {

using sdk::internal::core::component::ComponentResolver;
using sdk::internal::core::component::TypeHandle;

std::shared_ptr<void> NativeInstanceLoader::instantiate(const TypeHandle& type, ComponentResolver&) {
  if (!type.canCreateWithoutArguments()) {
    throw sdk::internal::core::exception::RuntimeException(
        "Can't instantiate [" + type.toString() + "]. It has no public constructor without parameters.");
  }
  return type.createWithoutArguments();
}

}  // namespace tellovant::ios

/*
 * Builds a type's message text from its interface flag and full name.
 */
#include "sdk/internal/core/component/type_handle.h"

namespace tellovant::sdk::internal::core::component {

std::string TypeHandle::toString() const { return (isInterface() ? "interface " : "class ") + getName(); }

}  // namespace tellovant::sdk::internal::core::component

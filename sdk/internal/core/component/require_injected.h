// The guard of an injected field read by an object that may also have been made without injection:
// the field's object, or NullPointerException "<name> is not injected" when the field is empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::component {

template <class T>
T& requireInjected(const std::shared_ptr<T>& field, std::string_view name) {
  if (!field) throw exception::NullPointerException(std::string(name) + " is not injected");
  return *field;
}

}  // namespace tellovant::sdk::internal::core::component

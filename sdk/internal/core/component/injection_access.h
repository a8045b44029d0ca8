// The one place that calls constructors on behalf of the injection machinery. A class whose injectable
// constructor is not public names it a friend (`friend struct component::InjectionAccess;`), the way
// reflection may call a non-public constructor.
#pragma once

#include <memory>
#include <utility>

namespace tellovant::sdk::internal::core::component {

struct InjectionAccess {
  // A new T made with the given constructor arguments.
  template <class T, class... A>
  static std::shared_ptr<T> create(A&&... arguments) {
    return std::shared_ptr<T>(new T(std::forward<A>(arguments)...));
  }
};

}  // namespace tellovant::sdk::internal::core::component

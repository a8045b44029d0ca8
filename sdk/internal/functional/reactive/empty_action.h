// An action that does nothing: what a subscription form puts where an action is omitted.
#pragma once

#include "sdk/internal/functional/reactive/action1.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class EmptyAction final : public Action1<T> {
 public:
  void call(T) override {}
};

}  // namespace tellovant::sdk::internal::functional::reactive

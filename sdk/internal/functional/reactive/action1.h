// A one-argument action without a result.
#pragma once

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class Action1 {
 public:
  virtual ~Action1() = default;
  virtual void call(T argument) = 0;
};

}  // namespace tellovant::sdk::internal::functional::reactive

// How an asynchronous core operation with a result reports: exactly one call of one of the two methods,
// on the thread the caller of the operation chose (the main thread for use cases).
#pragma once

#include "sdk/tellovant_exception.h"

namespace tellovant::sdk {

template <class T>
class Callback {
 public:
  virtual ~Callback() = default;
  // The operation succeeded with `value` (which may be empty where the operation has nothing to give).
  virtual void onSuccess(T value) = 0;
  // The operation failed with `error`.
  virtual void onFailure(TellovantExceptionPtr error) = 0;
};

}  // namespace tellovant::sdk

// How an asynchronous core operation without a result reports: exactly one call of one of the two
// methods, on the thread the caller of the operation chose.
#pragma once

#include "sdk/tellovant_exception.h"

namespace tellovant::sdk {

class CompletionCallback {
 public:
  virtual ~CompletionCallback() = default;
  virtual void onSuccess() = 0;
  virtual void onFailure(TellovantExceptionPtr error) = 0;
};

}  // namespace tellovant::sdk

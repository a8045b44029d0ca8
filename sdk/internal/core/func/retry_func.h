// A retry policy for Observable::retryWhen: given a failure of the chain, it returns the trigger stream.
// Each item of the trigger runs the whole chain once more; a failure of the trigger ends the chain with
// that failure. Only the trigger's items count, not their values, so every policy gives a stream of
// Void. A policy object belongs to the one chain it was built for and keeps its counters across all
// re-runs of that chain; the chain hands it one failure at a time.
#pragma once

#include <exception>

#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"

namespace tellovant::sdk::internal::core::func {

class RetryFunc : public functional::Func1<std::exception_ptr, functional::reactive::Observable<functional::Void>> {};

// The policy that retries nothing: ends the chain with the failure it is given.
class PassThroughRetryFunc final : public RetryFunc {
 public:
  functional::reactive::Observable<functional::Void> call(std::exception_ptr error) override {
    return functional::reactive::Observable<functional::Void>::error(std::move(error));
  }
};

}  // namespace tellovant::sdk::internal::core::func

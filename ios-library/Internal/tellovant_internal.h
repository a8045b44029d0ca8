// The one object behind the public classes Tellovant and TellovantUser: it checks the host's arguments,
// converts public objects into the core's, calls one operation of the core facade and hands it a
// callback adapter that brings the result back to the host's blocks on the main thread. Every operation
// that can fail runs inside the execution policy, so a failed check reaches the host as an Error.
//
// One bridge at a time (TellovantInternalHolder); it keeps no state beyond its two collaborators.
// Operations may be called from any thread and hold no lock of the bridge.
#pragma once

#include <memory>

#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"

namespace tellovant::ios {

class TellovantInternal {
 public:
  // The bridge of the components registered now: debug mode first, then the injected collaborators.
  static std::shared_ptr<TellovantInternal> create();
  // A bridge of the given collaborators.
  explicit TellovantInternal(std::shared_ptr<TellovantExecutionPolicy> executionPolicy);
  virtual ~TellovantInternal();
  TellovantInternal(const TellovantInternal&) = delete;
  TellovantInternal& operator=(const TellovantInternal&) = delete;

  static TellovantDependencies<TellovantInternal> tellovant_dependencies();

  const std::shared_ptr<TellovantExecutionPolicy>& executionPolicy() const { return executionPolicy_; }

 protected:
  TellovantInternal() = default;

 private:
  std::shared_ptr<TellovantExecutionPolicy> executionPolicy_;  // injected
};

}  // namespace tellovant::ios

#include "ios-library/Internal/tellovant_internal.h"

#include <utility>

#include "ios-library/Internal/Utils/tellovant_debug_mode_helper.h"
#include "ios-library/Internal/tellovant_internal_holder.h"

namespace tellovant::ios {

std::shared_ptr<TellovantInternal> TellovantInternal::create() {
  TellovantDebugModeHelper::setDebugMode();
  std::shared_ptr<TellovantInternal> bridge(new TellovantInternal());
  TellovantInjection::inject(*bridge, tellovant_dependencies());
  if (!bridge->executionPolicy_) {
    // Components registered without the policy (a sibling's own table): keep the guarantee anyway.
    bridge->executionPolicy_ =
        std::make_shared<TellovantExecutionPolicy>(std::make_shared<TellovantSilentExecutionPolicyDelegate>(), nullptr);
  }
  return bridge;
}

TellovantInternal::TellovantInternal(std::shared_ptr<TellovantExecutionPolicy> executionPolicy)
    : executionPolicy_(std::move(executionPolicy)) {}

TellovantInternal::~TellovantInternal() = default;

TellovantDependencies<TellovantInternal> TellovantInternal::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<TellovantInternal>(
      {tellovantProperty("executionPolicy", &TellovantInternal::executionPolicy_)});
}

std::shared_ptr<TellovantExecutionPolicy> executionPolicy() {
  return TellovantInternalHolder::internal()->executionPolicy();
}

}  // namespace tellovant::ios

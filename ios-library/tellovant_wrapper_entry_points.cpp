#include <tellovant/wrapper_entry_points.h>

#include <memory>
#include <string_view>

#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"
#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant {

namespace {

// The component T of the registration in use; kept by the caller while it uses it, since a reset may
// replace the registration meanwhile.
template <class T>
std::shared_ptr<T> component(std::string_view what) {
  const auto resolver = ios::TellovantInjector::defaultInjector().getComponentResolver();
  auto found = resolver ? resolver->getComponent<T>() : nullptr;
  if (!found) {
    throw sdk::internal::core::exception::NullPointerException("The library's components give no " +
                                                               std::string(what));
  }
  return found;
}

}  // namespace

bool storeReferrer(const std::string& referrer, int64_t sourceOrdinal) {
  // The policy first: it makes the bridge, which registers the components when nothing did.
  const auto policy = ios::executionPolicy();
  return policy->run([&] {
    ios::storeReferrer(*component<sdk::invites::ReferrerStore>("referrer store"), referrer, sourceOrdinal);
  });
}

bool trackAnalyticsEvent(const std::string& eventName, const TellovantDictionary& eventProperties) {
  const auto policy = ios::executionPolicy();
  return policy->run([&] {
    ios::trackAnalyticsEvent(*component<sdk::internal::analytics::AnalyticsEventTracker>("analytics tracker"),
                             eventName, eventProperties);
  });
}

}  // namespace tellovant

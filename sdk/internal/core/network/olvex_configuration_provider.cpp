/*
 * Turns the stored integer into one of three endpoints: the integer becomes a Type, and the
 * ordinal of that Type indexes an array, so the array entries must stay in the order of the enum
 * values.
 */
#include "sdk/internal/core/network/olvex_configuration_provider.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"

// The API hosts come from the build (sdk/CMakeLists.txt); these are the defaults.
#ifndef TV_API_PRODUCTION_HOST
#define TV_API_PRODUCTION_HOST "api.olvex.com"
#endif
#ifndef TV_API_TESTING_HOST
#define TV_API_TESTING_HOST "api-testing.olvex.com"
#endif

namespace tellovant::sdk::internal::core::network {

// A stored 2 gives TESTING, whose ordinal 2 picks the third entry, the testing host without TLS; a
// stored 7 gives PRODUCTION.
OlvexConfigurationProvider::Type OlvexConfigurationProvider::Type::findByValue(int32_t value) {
  switch (value) {
    case 1:
      return TESTING_SSL;
    case 2:
      return TESTING;
    default:
      return Type::PRODUCTION;
  }
}

const std::array<OlvexConfiguration, 3>& OlvexConfigurationProvider::getOlvexConfigurations() {
  // Never destroyed: calls in flight read them while the process exits.
  static const auto& configurations = *new std::array<OlvexConfiguration, 3>{
      OlvexConfiguration(std::string(TV_API_PRODUCTION_HOST) + std::string(PATH), true),
      OlvexConfiguration(std::string(TV_API_TESTING_HOST) + std::string(PATH), true),
      OlvexConfiguration(std::string(TV_API_TESTING_HOST) + std::string(PATH), false),
  };
  return configurations;
}

OlvexConfigurationProvider::Type OlvexConfigurationProvider::getCurrentOlvexConfigurationType() const {
  if (!localStorage_) throw exception::NullPointerException(std::string("localStorage"));
  // Asked first, so the result does not depend on what getInteger answers for a missing key.
  if (!localStorage_->contains(LocalStorageKey::OLVEX_CONFIGURATION)) return Type::PRODUCTION;
  return Type::findByValue(localStorage_->getInteger(LocalStorageKey::OLVEX_CONFIGURATION));
}

// The reference points into the provider's own array when it has one, and is then valid only while
// that array is held; the class-wide array lasts as long as the process.
const OlvexConfiguration& OlvexConfigurationProvider::getCurrentConfiguration() const {
  const auto& endpoints = endpoints_ ? *endpoints_ : getOlvexConfigurations();
  return endpoints[static_cast<size_t>(getCurrentOlvexConfigurationType().ordinal())];
}

}  // namespace tellovant::sdk::internal::core::network

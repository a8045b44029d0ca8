// Points the library's registered components at an emulator over plain HTTP:
// the stored server configuration becomes the testing one, whose endpoints are
// the emulator's. Call after the components are registered and before anything
// talks to the server.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "emulator/src/emulator_server.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"

namespace tellovant::integration {

// The emulator listening on `port` of the loopback address.
inline void pointAtEmulator(sdk::internal::core::component::ComponentResolver& resolver, int port) {
  namespace network = sdk::internal::core::network;
  const std::string host = "127.0.0.1:" + std::to_string(port) + "/sdk";
  auto storage = resolver.getComponent<sdk::internal::core::LocalStorage>();
  storage->putInteger(
      sdk::internal::core::LocalStorageKey::OLVEX_CONFIGURATION,
      network::OlvexConfigurationProvider::Type(network::OlvexConfigurationProvider::Type::TESTING).getValue());
  resolver.overrideComponentInstance<network::OlvexConfigurationProvider>(
      std::make_shared<network::OlvexConfigurationProvider>(
          storage, std::array<network::OlvexConfiguration, 3>{network::OlvexConfiguration(host, true),
                                                              network::OlvexConfiguration(host, true),
                                                              network::OlvexConfiguration(host, false)}));
}

inline void pointAtEmulator(sdk::internal::core::component::ComponentResolver& resolver,
                            const emulator::EmulatorServer& server) {
  pointAtEmulator(resolver, server.port());
}

}  // namespace tellovant::integration

// The platform's InternetConnectivity: asks a fresh reachability monitor for the internet connection
// for its status now; any status but not reachable counts as online. Never waits for a network change.
// Stateless; thread-safe.
#pragma once

#include "sdk/internal/core/network/internet_connectivity.h"

namespace tellovant::ios {

class TellovantInternetConnectivityComponent final : public sdk::internal::core::network::InternetConnectivity {
 public:
  bool isInternetAvailable() override;
};

}  // namespace tellovant::ios

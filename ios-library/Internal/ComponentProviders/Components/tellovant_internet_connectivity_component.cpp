/*
 * Reduces the platform's reachability status to a yes or no by comparing it with one value,
 * keeping no result between calls.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_internet_connectivity_component.h"

#include "hostkit/network_reachability.h"

namespace tellovant::ios {

bool TellovantInternetConnectivityComponent::isInternetAvailable() {
  using hostkit::NetworkReachability;
  return NetworkReachability::reachabilityForInternetConnection().currentReachabilityStatus() !=
         NetworkReachability::Status::NotReachable;
}

}  // namespace tellovant::ios

// The stand-in for the platform's network reachability monitor for the internet connection: whether the
// internet can be reached now, and over which kind of network. It reads the network interfaces
// (getifaddrs): an interface counts when it is up and running, is not the loopback, and has an IPv4 or
// IPv6 address that is not link-local. Cellular modems ("wwan", "wwp", "rmnet", "ccmni", "pdp_ip",
// "ppp" names) count as the cellular network, every other interface as Wi-Fi; Wi-Fi wins when both are
// there. Tests set an override that every monitor answers instead. Thread-safe.
#pragma once

#include <ifaddrs.h>

#include <optional>

namespace tellovant::hostkit {

class NetworkReachability {
 public:
  enum class Status { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

  // A monitor for the internet connection.
  static NetworkReachability reachabilityForInternetConnection() { return NetworkReachability(); }

  // The status now: the override when one is set, else what the interfaces show. Does not wait.
  Status currentReachabilityStatus() const;

  // Makes every monitor answer `status`; none gives the interfaces' answer back.
  static void setStatusOverride(std::optional<Status> status);
  // The status a list of interfaces (as getifaddrs gives it, possibly null) shows.
  static Status statusOfInterfaces(const ifaddrs* interfaces);

 private:
  NetworkReachability() = default;
};

}  // namespace tellovant::hostkit

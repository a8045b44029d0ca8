/*
 * Works out the connection status from a single pass over the interface list, unless a
 * process-wide override is set. The override sits behind a mutex, and the lock is released before
 * the system is asked for the interfaces. statusOfInterfaces touches no shared state, so it can be
 * called with a hand-made list.
 */
#include "hostkit/network_reachability.h"

#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <mutex>
#include <string_view>

namespace tellovant::hostkit {

namespace {

std::mutex& overrideLock() {
  static std::mutex lock;
  return lock;
}

std::optional<NetworkReachability::Status>& statusOverride() {
  static std::optional<NetworkReachability::Status> status;
  return status;
}

bool isRoutableAddress(const sockaddr* address) {
  if (!address) return false;
  if (address->sa_family == AF_INET) {
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
    const auto host = ntohl(ipv4->sin_addr.s_addr);
    return (host >> 16) != 0xA9FE;  // 169.254.0.0/16
  }
  if (address->sa_family == AF_INET6) {
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    return !IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&ipv6->sin6_addr);
  }
  return false;
}

bool isCellular(std::string_view name) {
  constexpr std::array<std::string_view, 6> PREFIXES{"wwan", "wwp", "rmnet", "ccmni", "pdp_ip", "ppp"};
  for (auto prefix : PREFIXES) {
    // substr stops at the end of a short name, so "pp" simply fails to match "ppp", while "ppp0"
    // matches.
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

}  // namespace

NetworkReachability::Status NetworkReachability::currentReachabilityStatus() const {
  {
    std::lock_guard guard(overrideLock());
    if (statusOverride()) return *statusOverride();
  }
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return Status::NotReachable;
  const auto status = statusOfInterfaces(interfaces);
  ::freeifaddrs(interfaces);
  return status;
}

void NetworkReachability::setStatusOverride(std::optional<Status> status) {
  std::lock_guard guard(overrideLock());
  statusOverride() = status;
}

NetworkReachability::Status NetworkReachability::statusOfInterfaces(const ifaddrs* interfaces) {
  bool cellular = false;
  for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    const auto flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    // getifaddrs gives one entry for each address, so an interface with a link-local entry can
    // still count through another one.
    if (!isRoutableAddress(entry->ifa_addr)) continue;
    // Returning here makes Wi-Fi win in either order: "rmnet0" before "wlan0" only sets the flag
    // below. An entry without a name counts as Wi-Fi.
    if (!entry->ifa_name || !isCellular(entry->ifa_name)) return Status::ReachableViaWiFi;
    cellular = true;
  }
  return cellular ? Status::ReachableViaWWAN : Status::NotReachable;
}

}  // namespace tellovant::hostkit

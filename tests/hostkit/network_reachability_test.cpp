/*
 * Checks how a list of network interfaces becomes a reachability status, and how an override
 * replaces that status. Interfaces links hand-made ifaddrs entries, so the first test does not
 * depend on the machine's network; the second reads the real status and compares it before and
 * after the override.
 */
#include "hostkit/network_reachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>

#include <deque>

namespace tellovant::hostkit {
namespace {

using Status = NetworkReachability::Status;

// A list of interfaces as getifaddrs gives it, made of (name, flags, address) entries.
class Interfaces {
 public:
  Interfaces() = default;
  // A copy's entries would still point into the deques of the object it was copied from.
  Interfaces(const Interfaces&) = delete;
  Interfaces& operator=(const Interfaces&) = delete;

  Interfaces& add(const char* name, unsigned flags, const char* address) {
    // Growing a deque at its end leaves existing elements in place, so the pointers kept in
    // earlier entries stay valid; a vector could move them.
    auto& storage = addresses_.emplace_back();
    if (inet_pton(AF_INET, address, &reinterpret_cast<sockaddr_in&>(storage).sin_addr) == 1) {
      storage.ss_family = AF_INET;
    } else {
      EXPECT_EQ(inet_pton(AF_INET6, address, &reinterpret_cast<sockaddr_in6&>(storage).sin6_addr), 1) << address;
      storage.ss_family = AF_INET6;
    }
    auto& entry = entries_.emplace_back();
    entry.ifa_name = const_cast<char*>(name);
    entry.ifa_flags = flags;
    entry.ifa_addr = reinterpret_cast<sockaddr*>(&storage);
    // The new entry's own ifa_next is null and ends the list until another is added.
    if (entries_.size() > 1) entries_[entries_.size() - 2].ifa_next = &entry;
    return *this;
  }
  const ifaddrs* list() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  std::deque<sockaddr_storage> addresses_;
  std::deque<ifaddrs> entries_;
};

// Both flags are needed: the "interface down" case has IFF_UP alone and is not reachable.
constexpr unsigned UP = IFF_UP | IFF_RUNNING;

TEST(NetworkReachabilityTest, TheInterfacesDecideTheStatus) {
  auto expect = [](const char* name, const Interfaces& interfaces, Status status) {
    EXPECT_EQ(NetworkReachability::statusOfInterfaces(interfaces.list()), status) << name;
  };
  expect("nothing", Interfaces(), Status::NotReachable);
  expect("loopback only", Interfaces().add("lo", UP | IFF_LOOPBACK, "127.0.0.1"), Status::NotReachable);
  expect("ethernet", Interfaces().add("lo", UP | IFF_LOOPBACK, "::1").add("eth0", UP, "192.0.2.2"),
         Status::ReachableViaWiFi);
  expect("interface down", Interfaces().add("eth0", IFF_UP, "192.0.2.2"), Status::NotReachable);
  expect("link-local only", Interfaces().add("wlan0", UP, "fe80::1").add("eth0", UP, "169.254.3.4"),
         Status::NotReachable);
  expect("global IPv6", Interfaces().add("wlan0", UP, "2001:db8::5"), Status::ReachableViaWiFi);
  expect("modem", Interfaces().add("wwan0", UP, "10.64.1.2"), Status::ReachableViaWWAN);
  // Wi-Fi wins although the modem comes first in the list, so the search cannot stop at the first
  // usable interface.
  expect("modem and Wi-Fi", Interfaces().add("rmnet0", UP, "10.64.1.2").add("wlan0", UP, "192.168.1.9"),
         Status::ReachableViaWiFi);
}

TEST(NetworkReachabilityTest, TheOverrideAnswersForEveryMonitorUntilCleared) {
  // The machine may be online or offline, so its own answer is the reference for the cleared
  // state.
  const auto real = NetworkReachability::reachabilityForInternetConnection().currentReachabilityStatus();
  NetworkReachability::setStatusOverride(Status::ReachableViaWWAN);
  EXPECT_EQ(NetworkReachability::reachabilityForInternetConnection().currentReachabilityStatus(),
            Status::ReachableViaWWAN);
  NetworkReachability::setStatusOverride(std::nullopt);
  EXPECT_EQ(NetworkReachability::reachabilityForInternetConnection().currentReachabilityStatus(), real);
}

}  // namespace
}  // namespace tellovant::hostkit

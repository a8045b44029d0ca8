// Whether the device is online, answered by the platform layer. The client factory asks before every
// server call and Reachability polls it. Implementations must be safe to call from any thread.
#pragma once

namespace tellovant::sdk::internal::core::network {

class InternetConnectivity {
 public:
  virtual ~InternetConnectivity() = default;

  virtual bool isInternetAvailable() = 0;
};

}  // namespace tellovant::sdk::internal::core::network

// One server endpoint: the address after the scheme (the API host and the path "/sdk") and whether
// the connection uses TLS. An immutable value.
#pragma once

#include <string>

namespace tellovant::sdk::internal::core::network {

class OlvexConfiguration {
 public:
  OlvexConfiguration(std::string host, bool secureConnection)
      : host_(std::move(host)), secureConnection_(secureConnection) {}

  const std::string& getHost() const { return host_; }
  bool isSecureConnection() const { return secureConnection_; }
  // "https://" or "http://" followed by the host.
  std::string toString() const { return (secureConnection_ ? "https://" : "http://") + host_; }

  friend bool operator==(const OlvexConfiguration&, const OlvexConfiguration&) = default;

 private:
  std::string host_;
  bool secureConnection_;
};

}  // namespace tellovant::sdk::internal::core::network

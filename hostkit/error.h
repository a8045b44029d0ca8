// The stand-in for the platform's error object: what failed, as a domain naming the facility that
// reports it, a code within that domain and a readable description. A plain value.
#pragma once

#include <cstdint>
#include <string>

namespace tellovant::hostkit {

struct Error {
  std::string domain;
  int64_t code = 0;
  std::string description;

  friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace tellovant::hostkit

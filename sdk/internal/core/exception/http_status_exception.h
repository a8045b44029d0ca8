// The failure of a request that the server answered with an HTTP error status (400 and above): the
// request arrived, and the status tells why it was not served.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::exception {

class HttpStatusException : public IOException {
 public:
  HttpStatusException(int32_t status, std::string message,
                      std::source_location where = std::source_location::current())
      : IOException(std::optional<std::string>(std::move(message)), where), status_(status) {}

  int32_t status() const { return status_; }

 private:
  int32_t status_;
};

}  // namespace tellovant::sdk::internal::core::exception

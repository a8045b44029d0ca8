// Turns the server's error record into a TellovantApiException: each reported error becomes an ApiError
// whose server code is translated into an SDK error code, and the exception takes the code and message
// of the first one. Static operations only; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sdk/internal/generated/thrifty/th_error.h"
#include "sdk/internal/generated/thrifty/th_error_code.h"
#include "sdk/internal/generated/thrifty/th_errors.h"
#include "sdk/tellovant_api_exception.h"

namespace tellovant::sdk::internal::core::communication {

class TellovantThriftyExceptionAdapter {
 public:
  TellovantThriftyExceptionAdapter() = delete;

  // adapt of the record's list. A record without a list raises NullPointerException.
  static TellovantExceptionPtr adapt(const generated::thrifty::THErrors& errors);
  // A raised TellovantApiException with one ApiError per error, in order. An empty list has no first
  // error to report and raises RuntimeException instead.
  static TellovantExceptionPtr adapt(const std::vector<generated::thrifty::THError>& errors);

  // The SDK code for a server code; 0 (UNKNOWN) for an absent code or one without a translation.
  static int32_t mapErrorCode(std::optional<generated::thrifty::THErrorCode> code);
};

}  // namespace tellovant::sdk::internal::core::communication

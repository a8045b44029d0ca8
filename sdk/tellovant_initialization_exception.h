// The error of a failed start-up initialisation; its code is always SDK_INITIALIZATION_FAILED (203).
#pragma once

#include "sdk/error_code.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk {

class TellovantInitializationException : public TellovantException {
 public:
  // Message "Error initialising Tellovant SDK" with the given cause.
  explicit TellovantInitializationException(std::exception_ptr cause,
                                            std::source_location where = std::source_location::current())
      : TellovantException(ErrorCode::SDK_INITIALIZATION_FAILED, "Error initialising Tellovant SDK",
                           std::move(cause), where) {}
  // The given message and no cause.
  explicit TellovantInitializationException(std::string message,
                                            std::source_location where = std::source_location::current())
      : TellovantException(ErrorCode::SDK_INITIALIZATION_FAILED, std::move(message), where) {}
};

}  // namespace tellovant::sdk

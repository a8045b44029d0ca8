// Converts any failure into a coded TellovantException.
#pragma once

#include <exception>

#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::exception {

class TellovantExceptionAdapter {
 public:
  TellovantExceptionAdapter() = delete;

  // A TellovantException of any kind comes back as the same object. Anything else becomes a new
  // TellovantException whose code follows the error's own type (null value 206, illegal argument 204,
  // illegal state 205, socket time-out 701, otherwise 0; causes are not examined), with the error's
  // message and the error itself as cause. A null `error` is itself treated as a null-value error.
  static TellovantExceptionPtr upgradeToTellovantException(const std::exception_ptr& error);

  // The code that the rule above gives the error's own type.
  static int32_t errorCodeOf(const std::exception_ptr& error);
};

}  // namespace tellovant::sdk::internal::core::exception

/*
 * Wraps a failure in a coded exception by testing its type against a short list, and keeps the
 * failure as the cause. An error that is already a TellovantException passes through, so upgrading
 * twice adds no second layer.
 */
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/exception_cast.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::exception {

int32_t TellovantExceptionAdapter::errorCodeOf(const std::exception_ptr& error) {
  if (exceptionCast<NullPointerException>(error)) return ErrorCode::NULL_POINTER;
  if (exceptionCast<IllegalArgumentException>(error)) return ErrorCode::ILLEGAL_ARGUMENT;
  if (exceptionCast<IllegalStateException>(error)) return ErrorCode::ILLEGAL_STATE;
  // Other I/O failures match none of these tests and end as UNKNOWN.
  if (exceptionCast<SocketTimeoutException>(error)) return ErrorCode::CONNECTION_TIMEOUT;
  return ErrorCode::UNKNOWN;
}

TellovantExceptionPtr TellovantExceptionAdapter::upgradeToTellovantException(
    const std::exception_ptr& error) {
  if (!error) {
    // The replacement is non-null, so the recursion ends after one step, with NULL_POINTER.
    return upgradeToTellovantException(
        std::make_exception_ptr(NullPointerException("Can not upgrade a null error")));
  }
  if (auto tellovant = TellovantExceptionPtr::from(error)) return tellovant;
  return TellovantExceptionPtr::make(TellovantException(errorCodeOf(error), messageOf(error), error));
}

}  // namespace tellovant::sdk::internal::core::exception

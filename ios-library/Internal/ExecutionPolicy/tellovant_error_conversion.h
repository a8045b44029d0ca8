// Conversions between the library's exceptions and the error objects the host receives, and back for
// errors a host's code reports into the core (an invite channel plugin's failure):
// - errorWithException: any failure -> an Error of domain "Tellovant" whose code follows the kind of
//   failure (a core TellovantException keeps its code; the core's illegal-argument error and a platform
//   "invalid argument" give 204, the core's illegal-state error and a platform "internal inconsistency"
//   give 205, anything else 0) and whose description is the failure's message. A server error
//   (TellovantApiException) adds its errors under Tellovant_ErrorKey_ErrorsList, each with its code and
//   context, and its stack trace.
// - exceptionWithNSError, coreException: an error object -> a platform exception -> a core error.
// Stateless; thread-safe.
#pragma once

#include <exception>

#include <tellovant/error.h>

#include "sdk/tellovant_api_exception.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::ios {

// The Error of any failure: with the failure's message, when it has one, as description.
Error errorWithException(const std::exception_ptr& error);
// The Error of a failure that is not a TellovantException, with `userInfo`; a TellovantException is
// converted by errorWithTellovantException instead (and `userInfo` is not used).
Error errorWithNSException(const std::exception_ptr& error, Error::UserInfo userInfo);
// The Error of a core exception: its code and message; for a server error also the list of its errors
// and its stack trace.
Error errorWithTellovantException(const sdk::TellovantException& error);
// One server error: its SDK code, and its context (when it has one) under Tellovant_ErrorKey_Context.
// The server's message is not carried.
Error errorWithApiError(const sdk::TellovantApiException::ApiError& error);

// A TellovantPlatformException whose name and reason are the error's localized description and whose
// user info is the error's.
std::exception_ptr exceptionWithNSError(const Error& error);
// `error` itself when it is an error of the core; otherwise a new core RuntimeException with the
// failure's description (its message, or its kind when it has none).
std::exception_ptr coreException(const std::exception_ptr& error);

}  // namespace tellovant::ios

/*
 * Classifies a captured exception by rethrowing it and seeing which catch clause takes it.
 * errorWithException adds the description and goes on to errorWithNSException, which sends a
 * TellovantException to errorWithTellovantException and picks a code for other failures. In the
 * opposite direction, exceptionWithNSError wraps an Error as a platform exception, and
 * coreException makes a core error of what is not one yet.
 */
#include "ios-library/Internal/ExecutionPolicy/tellovant_error_conversion.h"

#include <tellovant/constants.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ios-library/Internal/ExecutionPolicy/tellovant_platform_exception.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::ios {

namespace {

using sdk::TellovantApiException;
using sdk::TellovantException;
using sdk::internal::core::exception::IllegalArgumentException;
using sdk::internal::core::exception::IllegalStateException;
using sdk::internal::core::exception::RuntimeException;
using sdk::internal::core::exception::Throwable;

// The failure's reason: a platform exception's own, a core error's message, a standard exception's
// what(); absent for other kinds.
std::optional<std::string> reasonOf(const std::exception_ptr& error) {
  // rethrow_exception requires a non-null pointer, so an empty one is answered before the try.
  if (!error) return std::nullopt;
  try {
    // The first matching clause wins. TellovantPlatformException is a std::runtime_error, so it
    // has to come before std::exception; otherwise one without a reason would return its name from
    // what() where it now returns nothing.
    std::rethrow_exception(error);
  } catch (const TellovantPlatformException& platform) {
    return platform.reason();
  } catch (const Throwable& core) {
    return core.message();
  } catch (const std::exception& other) {
    return std::string(other.what());
  } catch (...) {
    return std::nullopt;
  }
}

void putDescription(Error::UserInfo& userInfo, const std::optional<std::string>& reason) {
  if (reason) userInfo[std::string(Error::kLocalizedDescriptionKey)] = *reason;
}

// Matches derived types too, as a catch clause does, so asking for Throwable covers the core
// errors built on it.
template <class T>
const T* errorAs(const std::exception_ptr& error) {
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const T& typed) {
    return &typed;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::string platformExceptionName(const std::exception_ptr& error) {
  if (!error) return std::string(TellovantPlatformException::kGeneric);
  try {
    // std::invalid_argument derives from std::logic_error, so it is caught first to keep its own
    // name.
    std::rethrow_exception(error);
  } catch (const TellovantPlatformException& platform) {
    return platform.name();
  } catch (const std::invalid_argument&) {
    return std::string(TellovantPlatformException::kInvalidArgument);
  } catch (const std::logic_error&) {
    return std::string(TellovantPlatformException::kInternalInconsistency);
  } catch (...) {
    return std::string(TellovantPlatformException::kGeneric);
  }
}

Error errorWithException(const std::exception_ptr& error) {
  Error::UserInfo userInfo;
  putDescription(userInfo, reasonOf(error));
  return errorWithNSException(error, std::move(userInfo));
}

Error errorWithNSException(const std::exception_ptr& error, Error::UserInfo userInfo) {
  // The exception objects live as long as `error`, which outlives these pointers.
  if (const auto* core = errorAs<TellovantException>(error)) return errorWithTellovantException(*core);
  int64_t code = Tellovant_ErrorCode_Unknown;
  if (errorAs<IllegalArgumentException>(error)) {
    code = Tellovant_ErrorCode_IllegalArgument;
  } else if (errorAs<IllegalStateException>(error)) {
    code = Tellovant_ErrorCode_IllegalState;
  } else if (errorAs<Throwable>(error) == nullptr) {
    // Only failures from outside the core are judged by name. A std::invalid_argument, for
    // example, is named kInvalidArgument and gets the illegal-argument code.
    const std::string name = platformExceptionName(error);
    if (name == TellovantPlatformException::kInvalidArgument) {
      code = Tellovant_ErrorCode_IllegalArgument;
    } else if (name == TellovantPlatformException::kInternalInconsistency) {
      code = Tellovant_ErrorCode_IllegalState;
    }
  }
  // Replaces a description already in userInfo when the failure has a reason; without one, the
  // caller's entry stays.
  putDescription(userInfo, reasonOf(error));
  return Error(std::string(Error::kTellovantDomain), code, std::move(userInfo));
}

Error errorWithTellovantException(const TellovantException& error) {
  Error::UserInfo userInfo;
  putDescription(userInfo, error.message());
  std::optional<std::string> stacktrace;
  if (const auto* api = dynamic_cast<const TellovantApiException*>(&error)) {
    std::ostringstream trace;
    api->printStackTrace(trace);
    stacktrace = trace.str();
    std::vector<Error> errors;
    if (api->getApiErrors()) {
      for (const auto& apiError : *api->getApiErrors()) {
        // Null entries are skipped, so the list can be shorter than the one in the exception.
        if (apiError) errors.push_back(errorWithApiError(*apiError));
      }
    }
    // Set even when getApiErrors gives nothing, so the key is present for a server error, possibly
    // with an empty list.
    userInfo[std::string(Tellovant_ErrorKey_ErrorsList)] = std::move(errors);
  }
  return Error(std::string(Error::kTellovantDomain), error.getErrorCode(), std::move(userInfo), std::move(stacktrace));
}

Error errorWithApiError(const TellovantApiException::ApiError& error) {
  Error::UserInfo userInfo;
  if (const auto& context = error.getContext()) {
    userInfo[std::string(Tellovant_ErrorKey_Context)] = Error::Context(context->begin(), context->end());
  }
  return Error(std::string(Error::kTellovantDomain), error.getErrorCode(), std::move(userInfo));
}

std::exception_ptr exceptionWithNSError(const Error& error) {
  // localizedDescription falls back to a text made of domain and code, so an error without a
  // description still yields a name and a reason.
  const std::string description = error.localizedDescription();
  return std::make_exception_ptr(TellovantPlatformException(description, description, error.userInfo()));
}

std::exception_ptr coreException(const std::exception_ptr& error) {
  // The same pointer goes back, so the core error keeps its dynamic type.
  if (errorAs<Throwable>(error)) return error;
  auto reason = reasonOf(error);
  return std::make_exception_ptr(RuntimeException(reason ? *reason : platformExceptionName(error)));
}

}  // namespace tellovant::ios

/*
 * Converts the error list of a server reply into one exception held as a value, which
 * OlvexFunction::attempt can pass on without a throw. The record overload only makes sure a list
 * is present and hands it to the list overload, which runs each entry's code through mapErrorCode.
 * No state is kept, so the result depends on the argument alone.
 */
#include "sdk/internal/core/communication/tellovant_thrifty_exception_adapter.h"

#include <memory>
#include <string>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::communication {

using generated::thrifty::THError;
using generated::thrifty::THErrorCode;
using generated::thrifty::THErrors;

TellovantExceptionPtr TellovantThriftyExceptionAdapter::adapt(const THErrors& errors) {
  if (!errors.errors) throw exception::NullPointerException(std::string("THErrors holds no errors list"));
  return adapt(*errors.errors);
}

TellovantExceptionPtr TellovantThriftyExceptionAdapter::adapt(const std::vector<THError>& errors) {
  if (errors.empty()) {
    throw exception::RuntimeException(std::string("The server reported an error without any error details"));
  }
  auto apiErrors = std::make_shared<TellovantApiException::ApiErrors>();
  apiErrors->reserve(errors.size());
  for (const auto& error : errors) {
    apiErrors->push_back(std::make_shared<const TellovantApiException::ApiError>(mapErrorCode(error.errorCode),
                                                                                 error.errorMsg, error.context));
  }
  // The empty list was turned away above, so front() exists. Code and message are read before
  // apiErrors is moved into the exception. A list of EMNotFound then AFBanForbidden gives an
  // exception with code ILLEGAL_ARGUMENT that still carries both ApiErrors.
  const auto& first = *apiErrors->front();
  const int32_t code = first.getErrorCode();
  auto message = first.getMessage();
  return TellovantExceptionPtr::make(TellovantApiException(code, std::move(message), std::move(apiErrors)));
}

int32_t TellovantThriftyExceptionAdapter::mapErrorCode(std::optional<THErrorCode> code) {
  if (!code) return ErrorCode::UNKNOWN;
  switch (*code) {
    case THErrorCode::MissingFields:
    case THErrorCode::InvalidUserOrPassword:
    case THErrorCode::EMFieldCannotBeNull:
    case THErrorCode::EMFieldHasInvalidLength:
    case THErrorCode::EMInvalidProperties:
    case THErrorCode::EMInvalidEnumGiven:
    case THErrorCode::EMFieldMismatch:
    // EMNotFound counts as a bad argument here, while the two AF codes for a missing activity
    // become NOT_FOUND.
    case THErrorCode::EMNotFound:
    case THErrorCode::AFOlderXorNewer:
    case THErrorCode::AFInvalidNewer:
    case THErrorCode::AFInvalidOlder:
    case THErrorCode::AFInvalidLanguage:
    case THErrorCode::AFInvalidImageUrl:
      return ErrorCode::ILLEGAL_ARGUMENT;
    case THErrorCode::InvalidSession:
      return ErrorCode::SDK_NOT_INITIALIZED;
    case THErrorCode::IdentityAlreadyExists:
    case THErrorCode::EMResourceAlreadyExists:
      return ErrorCode::USER_CONFLICT;
    case THErrorCode::PlatformNotEnabled:
      return ErrorCode::PLATFORM_DISABLED;
    case THErrorCode::EMUnauthorized:
      return ErrorCode::ILLEGAL_STATE;
    case THErrorCode::AFActivityNotFound:
    case THErrorCode::AFAuthorActivityNotFound:
      return ErrorCode::NOT_FOUND;
    case THErrorCode::AFBanForbidden:
      return ErrorCode::USER_IS_BANNED;
    case THErrorCode::BCErrProcessAppOpenNoMatch:
      return ErrorCode::NO_REFERRER_MATCH;
    // Takes in any code without a case above, so an unfamiliar one still yields an exception.
    default:
      return ErrorCode::UNKNOWN;
  }
}

}  // namespace tellovant::sdk::internal::core::communication

/*
 * Turns an error into a severity and a report flag along one of two paths. With a direct cause,
 * the cause's type picks a rule, and for some types its innermost stack frame then tells library
 * code from code outside it. Without a cause, the error code is looked up in a fixed table. The
 * paths treat INCORRECT_USAGE differently: it is reported when it comes from the table and not
 * reported when it comes from a cause.
 */
#include "sdk/internal/core/exception/tellovant_exception_ranking_util.h"

#include <string>
#include <unordered_map>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::sdk::internal::core::exception {

namespace {

using Severity = TellovantExceptionRankingUtil::Severity;

// The severity of each code that has one; every other code rates SDK_ERROR.
const std::unordered_map<int32_t, Severity>& ERROR_RATINGS() {
  // Allocated once and never freed, so errors can still be rated while the program's statics are
  // being destroyed.
  static const auto& ratings = *new std::unordered_map<int32_t, Severity>{
      {ErrorCode::UNKNOWN, Severity::WTF},
      {ErrorCode::GENERIC_COMMUNICATION_ERROR, Severity::SDK_ERROR},
      {ErrorCode::ACTION_DENIED, Severity::INCORRECT_USAGE},
      {ErrorCode::SDK_NOT_INITIALIZED, Severity::INCORRECT_USAGE},
      {ErrorCode::SDK_INITIALIZATION_FAILED, Severity::WTF},
      {ErrorCode::ILLEGAL_ARGUMENT, Severity::INCORRECT_USAGE},
      {ErrorCode::ILLEGAL_STATE, Severity::INCORRECT_USAGE},
      {ErrorCode::NULL_POINTER, Severity::WTF},
      {ErrorCode::NOT_FOUND, Severity::INCORRECT_USAGE},
      {ErrorCode::USER_IS_BANNED, Severity::INCORRECT_USAGE},
      {ErrorCode::PLATFORM_DISABLED, Severity::INCORRECT_USAGE},
      {ErrorCode::USERID_TOKEN_MISMATCH, Severity::INCORRECT_USAGE},
      {ErrorCode::INVITE_CANCELLED, Severity::IGNORE},
      {ErrorCode::USER_CONFLICT, Severity::IGNORE},
      {ErrorCode::NO_REFERRER_MATCH, Severity::IGNORE},
      {ErrorCode::OOM, Severity::WTF},
      {ErrorCode::CONNECTION_TIMEOUT, Severity::SDK_ERROR},
      {ErrorCode::NO_INTERNET, Severity::IGNORE},
      {ErrorCode::TRANSPORT_CLOSED, Severity::SDK_ERROR},
      {ErrorCode::MEDIAUPLOAD_FAILED, Severity::SDK_ERROR},
      {ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY, Severity::SDK_ERROR},
  };
  return ratings;
}

// The package that holds TellovantException ("tellovant.sdk"), the root of the library's own code.
const std::string& tellovantPackage() {
  static const auto& package = *new std::string([] {
    // The cut at the last dot drops the class name: "tellovant.sdk.TellovantException" becomes
    // "tellovant.sdk".
    std::string name = util::qualifiedName<TellovantException>();
    return name.substr(0, name.rfind('.'));
  }());
  return package;
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> rating(Severity severity, bool report) {
  return TellovantExceptionRankingUtil::Rating::tupleFrom(severity, report);
}

}  // namespace

int32_t TellovantExceptionRankingUtil::Severity::getValue() const {
  // Indexed by ordinal, so the entries must keep the order and number of the enumerators:
  // SDK_ERROR has ordinal 3 and gives 6.
  static constexpr std::array<int32_t, 5> values{0, 2, 4, 6, 9};
  return values[static_cast<size_t>(ordinal())];
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> TellovantExceptionRankingUtil::rateException(
    const TellovantException& error) {
  // The cause overrides the code: an UNKNOWN error that wraps an I/O failure rates SDK_ERROR, not
  // the WTF its code alone would give.
  if (auto cause = error.cause()) return rateRootCause(cause);
  return rateErrorCode(error.getErrorCode());
}

bool TellovantExceptionRankingUtil::isStacktraceTellovantRelated(std::string_view stackTrace) {
  return stackTrace.find("tellovant") != std::string_view::npos;
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> TellovantExceptionRankingUtil::rateErrorCode(int32_t code) {
  const auto& ratings = ERROR_RATINGS();
  const auto found = ratings.find(code);
  // The explicit Severity gives both branches one type; a bare enumerator and a Severity convert
  // to each other, which would make the conditional ambiguous.
  const Severity severity = found == ratings.end() ? Severity(Severity::SDK_ERROR) : found->second;
  // NO_INTERNET thus yields IGNORE with false, and ACTION_DENIED yields INCORRECT_USAGE with true.
  return rating(severity, severity != Severity::IGNORE && severity != Severity::APP_ERROR);
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> TellovantExceptionRankingUtil::rateRootCause(
    const std::exception_ptr& cause) {
  const std::vector<StackFrame> trace = stackTraceOf(cause);
  try {
    // Requires a non-null cause, which rateException has checked. The three named types do not
    // derive from one another, so the order of their handlers does not matter; I/O failures and
    // foreign exceptions reach the last one.
    std::rethrow_exception(cause);
  } catch (const IllegalStateException&) {
    return rateIllegalStateException(trace);
  } catch (const NullPointerException&) {
    return rateNullPointerException(trace);
  } catch (const IllegalArgumentException&) {
    return rateIllegalArgumentException(trace);
  } catch (...) {
    return rating(Severity::SDK_ERROR, true);
  }
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> TellovantExceptionRankingUtil::rateIllegalStateException(
    const std::vector<StackFrame>& trace) {
  static const auto& checkClass = *new std::string(util::qualifiedName<util::Check>());
  // An illegal state raised by util::Check itself counts as wrong use by the caller and is not
  // reported; one raised anywhere else rates as an SDK error and is.
  if (stackTraceContainsClass(checkClass, trace)) {
    return rating(Severity::INCORRECT_USAGE, false);
  }
  return rating(Severity::SDK_ERROR, true);
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> TellovantExceptionRankingUtil::rateNullPointerException(
    const std::vector<StackFrame>& trace) {
  // Outside the library a null value is taken as the app's own error; inside it rates WTF, the
  // highest severity.
  return rateIfNotTellovantException(Severity::APP_ERROR, Severity::WTF, trace);
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating>
TellovantExceptionRankingUtil::rateIllegalArgumentException(const std::vector<StackFrame>& trace) {
  return rateIfNotTellovantException(Severity::INCORRECT_USAGE, Severity::SDK_ERROR, trace);
}

std::shared_ptr<TellovantExceptionRankingUtil::Rating> TellovantExceptionRankingUtil::rateIfNotTellovantException(
    Severity outside, Severity inside, const std::vector<StackFrame>& trace) {
  if (stackTraceContainsTellovant(trace)) return rating(inside, true);
  return rating(outside, false);
}

bool TellovantExceptionRankingUtil::stackTraceContainsClass(std::string_view className,
                                                            const std::vector<StackFrame>& trace) {
  if (trace.empty()) return false;
  // The front frame is the innermost one. With className "util.Check", equal size accepts the
  // class itself and the dot test accepts "util.Check.Inner".
  const std::string_view raisedIn = trace.front().className;
  // The class itself or a class nested in it; "util.Checker" is not "util.Check".
  return raisedIn.starts_with(className) &&
         (raisedIn.size() == className.size() || raisedIn[className.size()] == '.');
}

bool TellovantExceptionRankingUtil::stackTraceContainsPackage(std::string_view packageName,
                                                              const std::vector<StackFrame>& trace) {
  // Looks for the name at any position in the class name, so classes in subpackages match too:
  // "tellovant.sdk" is found in "tellovant.sdk.internal.core.AppId".
  return !trace.empty() && trace.front().className.find(packageName) != std::string::npos;
}

bool TellovantExceptionRankingUtil::stackTraceContainsTellovant(const std::vector<StackFrame>& trace) {
  return stackTraceContainsPackage(tellovantPackage(), trace);
}

}  // namespace tellovant::sdk::internal::core::exception

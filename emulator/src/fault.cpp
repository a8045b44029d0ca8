/*
 * Builds a fault by choosing its kind and filling the field that kind needs, if it needs one.
 * Numbers out of range throw before a fault is built. forFunction() and times() change the object
 * in place and return it, so calls can be chained. matches() only answers whether the fault
 * applies and counts nothing; consumeOne() does the counting, so a caller asks matches() first.
 */
#include "emulator/src/fault.h"

#include "emulator/src/api_error.h"

#include <stdexcept>
#include <utility>

namespace tellovant::emulator {

Fault Fault::delay(std::chrono::milliseconds delay) {
  if (delay.count() < 0) throw std::invalid_argument("delay must not be negative");
  Fault fault(Kind::kDelay);
  fault.delay_ = delay;
  return fault;
}

Fault Fault::expiredSession() {
  Fault fault(Kind::kExpiredSession);
  fault.errors_ = apiError(olvex::THErrorCode::InvalidSession, "Session expired");
  return fault;
}

Fault Fault::serverError(olvex::THErrorCode::type code, std::string message) {
  return serverErrors(apiError(code, std::move(message)));
}

Fault Fault::serverErrors(olvex::THErrors errors) {
  Fault fault(Kind::kServerError);
  fault.errors_ = std::move(errors);
  return fault;
}

Fault Fault::httpStatus(int status) {
  if (status < 100 || status > 599) throw std::invalid_argument("HTTP status must be from 100 to 599");
  Fault fault(Kind::kHttpStatus);
  fault.httpStatus_ = status;
  return fault;
}

Fault Fault::truncatedBody() { return Fault(Kind::kTruncatedBody); }

Fault Fault::garbageBody(std::string body) {
  Fault fault(Kind::kGarbageBody);
  fault.text_ = std::move(body);
  return fault;
}

Fault Fault::wrongSequenceId() { return Fault(Kind::kWrongSequenceId); }

Fault Fault::wrongFunctionName(std::optional<std::string> name) {
  Fault fault(Kind::kWrongFunctionName);
  fault.replyName_ = std::move(name);
  return fault;
}

Fault Fault::applicationException(std::string message) {
  Fault fault(Kind::kApplicationException);
  fault.text_ = std::move(message);
  return fault;
}

Fault& Fault::forFunction(std::string function) {
  function_ = std::move(function);
  return *this;
}

Fault& Fault::times(int count) {
  if (count < 1 && count != kUnlimited) throw std::invalid_argument("count must be at least 1");
  remaining_ = count;
  return *this;
}

std::string Fault::functionName(const std::string& requestName) const {
  return replyName_ ? *replyName_ : requestName + "Reply";
}

bool Fault::matches(const std::string& function, bool carriesSession) const {
  // The function filter comes before the rules of the kind, so an expired session restricted to
  // one function still needs a call that carries a session.
  if (function_ && *function_ != function) return false;
  switch (kind_) {
    case Kind::kExpiredSession:
      return carriesSession;
    case Kind::kServerError:
      return function != "echo";  // echo's result has no error field
    default:
      return true;
  }
}

bool Fault::consumeOne() {
  // An unlimited fault is never counted down, so its marker value stays intact. After times(2) the
  // first call leaves 1 and returns true, the second leaves 0 and returns false.
  if (remaining_ == kUnlimited) return true;
  return --remaining_ > 0;
}

}  // namespace tellovant::emulator

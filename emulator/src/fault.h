// One misbehaviour the emulator plays instead of, or on top of, its normal answer to a request:
// a late reply, a refused session, a server error, an HTTP error status, a damaged body or a reply
// whose header does not match the call. Build one with a factory, narrow it with forFunction() and
// times(), and arm it through FaultSwitches. A plain value; not synchronised.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "olvex_types.h"

namespace tellovant::emulator {

class Fault {
 public:
  enum class Kind {
    kDelay,                 // the normal reply, sent `delay()` later
    kExpiredSession,        // THErrors holding InvalidSession, only for calls that carry a session
    kServerError,           // the THErrors of `errors()`, for every function but echo
    kHttpStatus,            // HTTP status `httpStatus()` with a short text body
    kTruncatedBody,         // the normal reply cut in half
    kGarbageBody,           // `body()` instead of a Thrift message
    kWrongSequenceId,       // the normal reply with the request's sequence id plus one
    kWrongFunctionName,     // the normal reply under the name `functionName()`
    kApplicationException,  // a Thrift application exception (INTERNAL_ERROR) with `message()`
  };

  // Applies to every matching request until cleared.
  static constexpr int kUnlimited = -1;
  // What a garbage body holds unless another text is given: an error page a proxy might send.
  static constexpr const char* kDefaultGarbage = "<html><body><h1>502 Bad Gateway</h1></body></html>";

  static Fault delay(std::chrono::milliseconds delay);
  static Fault expiredSession();
  // One THError with `code` and `message`.
  static Fault serverError(olvex::THErrorCode::type code, std::string message);
  // The given error report, unchanged.
  static Fault serverErrors(olvex::THErrors errors);
  // Requires a status from 100 to 599 (std::invalid_argument otherwise).
  static Fault httpStatus(int status);
  static Fault truncatedBody();
  static Fault garbageBody(std::string body = kDefaultGarbage);
  static Fault wrongSequenceId();
  // The reply goes out under `name`; when absent, under the request's name followed by "Reply".
  static Fault wrongFunctionName(std::optional<std::string> name = std::nullopt);
  static Fault applicationException(std::string message);

  // Restricts the fault to requests of one function (by message name).
  Fault& forFunction(std::string function);
  // Number of matching requests the fault applies to (1 unless set); kUnlimited for all.
  // Requires count >= 1 or kUnlimited (std::invalid_argument otherwise).
  Fault& times(int count);

  Kind kind() const { return kind_; }
  const std::optional<std::string>& function() const { return function_; }
  int remaining() const { return remaining_; }
  std::chrono::milliseconds delay() const { return delay_; }
  const olvex::THErrors& errors() const { return errors_; }
  int httpStatus() const { return httpStatus_; }
  const std::string& body() const { return text_; }
  const std::string& message() const { return text_; }
  // The name the reply goes out under for a request named `requestName`.
  std::string functionName(const std::string& requestName) const;

  // Whether the fault applies to a request of `function`; `carriesSession` tells whether that
  // function takes a session id.
  bool matches(const std::string& function, bool carriesSession) const;
  // Counts one use; returns whether uses remain.
  bool consumeOne();

 private:
  explicit Fault(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::optional<std::string> function_;
  int remaining_ = 1;
  std::chrono::milliseconds delay_{0};
  olvex::THErrors errors_;
  int httpStatus_ = 0;
  std::string text_;
  std::optional<std::string> replyName_;
};

}  // namespace tellovant::emulator

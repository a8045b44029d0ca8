// Rates the SDK's own errors before they are reported as analytics events: a severity and whether the
// error is worth reporting at all. An error with a cause is rated by where and how that direct cause was
// raised (the innermost frame each Throwable records); one without a cause is rated by its code.
// Stateless apart from one read-only table made on first use; every function is safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "sdk/internal/core/exception/throwable.h"
#include "sdk/internal/core/util/named_enum.h"
#include "sdk/internal/functional/tuple.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::exception {

class TellovantExceptionRankingUtil {
 public:
  TellovantExceptionRankingUtil() = delete;

  // How bad an error is; the analytics event carries the name.
  class Severity : public util::NamedEnum<Severity> {
   public:
    enum Value : int32_t { IGNORE, APP_ERROR, INCORRECT_USAGE, SDK_ERROR, WTF };
    static constexpr std::array<std::string_view, 5> NAMES{"IGNORE", "APP_ERROR", "INCORRECT_USAGE", "SDK_ERROR",
                                                           "WTF"};

    constexpr Severity(Value value) : NamedEnum(value) {}
    constexpr operator Value() const { return static_cast<Value>(ordinal()); }

    // 0, 2, 4, 6 and 9 in declaration order.
    int32_t getValue() const;
  };

  using Rating = functional::Tuple<Severity, bool>;

  // The severity of `error` and whether to report it: by its direct cause when it has one, otherwise by
  // its code (a code without a rating is SDK_ERROR). IGNORE and APP_ERROR are never reported.
  static std::shared_ptr<Rating> rateException(const TellovantException& error);

  // Whether a stack-trace text concerns the library: it mentions "tellovant" (case-sensitive).
  static bool isStacktraceTellovantRelated(std::string_view stackTrace);

 private:
  static std::shared_ptr<Rating> rateErrorCode(int32_t code);
  static std::shared_ptr<Rating> rateRootCause(const std::exception_ptr& cause);
  static std::shared_ptr<Rating> rateIllegalStateException(const std::vector<StackFrame>& trace);
  static std::shared_ptr<Rating> rateNullPointerException(const std::vector<StackFrame>& trace);
  static std::shared_ptr<Rating> rateIllegalArgumentException(const std::vector<StackFrame>& trace);
  // `inside` (reported) when the error was raised in the library, otherwise `outside` (not reported).
  static std::shared_ptr<Rating> rateIfNotTellovantException(Severity outside, Severity inside,
                                                             const std::vector<StackFrame>& trace);

  // The location tests look at the innermost frame only; an empty trace matches nothing. The class is
  // given by its dotted full name and matches itself and the classes nested in it.
  static bool stackTraceContainsClass(std::string_view className, const std::vector<StackFrame>& trace);
  static bool stackTraceContainsPackage(std::string_view packageName, const std::vector<StackFrame>& trace);
  static bool stackTraceContainsTellovant(const std::vector<StackFrame>& trace);
};

}  // namespace tellovant::sdk::internal::core::exception

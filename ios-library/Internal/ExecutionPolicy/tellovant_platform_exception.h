// The platform layer's own kind of exception, for failures that do not come from the core: a name that
// says what kind of failure it is, a reason and the user info of the error it may stand for. The
// conversion into an error object reads the name (kInvalidArgument gives code 204,
// kInternalInconsistency 205). Standard exceptions count as platform exceptions too: see
// platformExceptionName. Immutable; safe to share.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <tellovant/error.h>

namespace tellovant::ios {

class TellovantPlatformException : public std::runtime_error {
 public:
  static constexpr std::string_view kInvalidArgument = "NSInvalidArgumentException";
  static constexpr std::string_view kInternalInconsistency = "NSInternalInconsistencyException";
  static constexpr std::string_view kGeneric = "NSGenericException";

  TellovantPlatformException(std::string name, std::optional<std::string> reason, Error::UserInfo userInfo = {})
      : std::runtime_error(reason.value_or(name)),
        name_(std::move(name)),
        reason_(std::move(reason)),
        userInfo_(std::move(userInfo)) {}

  const std::string& name() const { return name_; }
  const std::optional<std::string>& reason() const { return reason_; }
  const Error::UserInfo& userInfo() const { return userInfo_; }

 private:
  std::string name_;
  std::optional<std::string> reason_;
  Error::UserInfo userInfo_;
};

// The name of a failure that is not the core's: a TellovantPlatformException's own name;
// kInvalidArgument for std::invalid_argument; kInternalInconsistency for any other std::logic_error
// (a broken precondition or invariant); kGeneric for anything else.
std::string platformExceptionName(const std::exception_ptr& error);

}  // namespace tellovant::ios

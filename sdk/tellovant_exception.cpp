/*
 * Gives errors their code-based equality, a filtered stack trace and a typed handle over an
 * exception_ptr. The handle refers to the raised object itself, so nothing is copied or sliced.
 */
#include "sdk/tellovant_exception.h"

#include <typeinfo>

#include "sdk/internal/core/exception/exception_cast.h"

namespace tellovant::sdk {

const std::vector<std::string>& TellovantException::SKIPPED_PACKAGES() {
  // Created on first use and never freed, so a trace can still be printed during static
  // destruction.
  static const auto& packages =
      *new std::vector<std::string>{"tellovant.sdk.internal.functional", "ThreadPoolExecutor"};
  return packages;
}

TellovantException::TellovantException(int32_t code, std::optional<std::string> message,
                                       std::source_location where)
    : Throwable(std::move(message), where), code_(code) {}

TellovantException::TellovantException(int32_t code, std::optional<std::string> message,
                                       std::exception_ptr cause, std::source_location where)
    : Throwable(std::move(message), std::move(cause), where), code_(code) {}

bool TellovantException::equals(const TellovantException& other) const {
  if (this == &other) return true;
  return typeid(*this) == typeid(other) && code_ == other.code_;
}

void TellovantException::printStackTrace(std::ostream& out) const {
  const auto& skipped = SKIPPED_PACKAGES();
  for (const auto& frame : stackTrace()) {
    bool hidden = false;
    for (const auto& package : skipped) {
      // Matches anywhere in the class name, so a name that merely contains "ThreadPoolExecutor" is
      // hidden too.
      if (frame.className.find(package) != std::string::npos) hidden = true;
    }
    if (!hidden) out << frame.toString() << "\n";
  }
}

TellovantExceptionPtr TellovantExceptionPtr::from(const std::exception_ptr& error) {
  TellovantExceptionPtr handle;
  // Both members are set together or not at all: error_ keeps alive the object that exception_
  // points to. If the cast finds no TellovantException, the handle stays null.
  if (const auto* exception = internal::core::exception::exceptionCast<TellovantException>(error)) {
    handle.error_ = error;
    handle.exception_ = exception;
  }
  return handle;
}

}  // namespace tellovant::sdk

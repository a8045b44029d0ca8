// The one error type of the core: a runtime error with an ErrorCode, an optional message and an
// optional cause. Failures that leave the core are converted into it (TellovantExceptionAdapter).
// Immutable after construction; safe to read from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <vector>

#include "sdk/internal/core/exception/throwable.h"

namespace tellovant::sdk {

class TellovantException : public internal::core::exception::Throwable {
 public:
  // Trace frames whose class name contains one of these are left out of printStackTrace: the stream
  // library and the executor that runs background work.
  static const std::vector<std::string>& SKIPPED_PACKAGES();

  TellovantException(int32_t code, std::optional<std::string> message,
                     std::source_location where = std::source_location::current());
  TellovantException(int32_t code, std::optional<std::string> message, std::exception_ptr cause,
                     std::source_location where = std::source_location::current());

  int32_t getErrorCode() const { return code_; }

  // Equal when both are of exactly the same type and carry the same code; message and cause are
  // not compared.
  virtual bool equals(const TellovantException& other) const;
  friend bool operator==(const TellovantException& a, const TellovantException& b) {
    return a.equals(b);
  }
  // The error code.
  virtual uint32_t hashCode() const { return static_cast<uint32_t>(code_); }

  // Writes the frames that are not filtered out, one per line; nothing else.
  void printStackTrace(std::ostream& out) const override;

 private:
  int32_t code_;
};

// A shared handle to a raised TellovantException (of any kind). It keeps the raised object itself, so
// identity and dynamic type survive, and can raise it again.
class TellovantExceptionPtr {
 public:
  TellovantExceptionPtr() = default;

  // The handle of the TellovantException inside `error`; null when it holds another type.
  static TellovantExceptionPtr from(const std::exception_ptr& error);
  // Raises `error` into a new exception_ptr and returns its handle.
  template <class E>
  static TellovantExceptionPtr make(E error) {
    return from(std::make_exception_ptr(std::move(error)));
  }

  const TellovantException* get() const { return exception_; }
  const TellovantException& operator*() const { return *exception_; }
  const TellovantException* operator->() const { return exception_; }
  explicit operator bool() const { return exception_ != nullptr; }
  const std::exception_ptr& exceptionPtr() const { return error_; }
  [[noreturn]] void rethrow() const { std::rethrow_exception(error_); }

  // Identity: both handles hold the same raised object.
  friend bool operator==(const TellovantExceptionPtr& a, const TellovantExceptionPtr& b) {
    return a.exception_ == b.exception_;
  }

 private:
  std::exception_ptr error_;
  const TellovantException* exception_ = nullptr;
};

}  // namespace tellovant::sdk

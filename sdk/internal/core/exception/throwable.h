// The base of every error the SDK raises. It carries an optional message (absent is not the same as
// empty), an optional cause that can be set once, and the frame where the error was made. Errors travel
// as std::exception_ptr, which keeps the raised object's identity; the free functions at the end inspect
// any such error, whether it is one of ours, a std::exception or an object of another type.
#pragma once

#include <exception>
#include <optional>
#include <ostream>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

namespace tellovant::sdk::internal::core::exception {

// One frame of a stack trace: the dotted name of the class (or namespace) and the function.
struct StackFrame {
  std::string className;
  std::string methodName;
  std::string fileName;
  unsigned line = 0;

  // Builds the frame of a source location, parsing the compiler's function name.
  static StackFrame from(const std::source_location& location);
  // "class.method(file:line)".
  std::string toString() const;
};

class Throwable : public std::runtime_error {
 public:
  // An error with a message (or none) whose cause may still be set once by initCause.
  explicit Throwable(std::optional<std::string> message,
                     std::source_location where = std::source_location::current());
  // An error whose cause is fixed at construction, even when `cause` is null.
  Throwable(std::optional<std::string> message, std::exception_ptr cause,
            std::source_location where = std::source_location::current());
  ~Throwable() override;

  const std::optional<std::string>& message() const { return message_; }
  // The cause, or null.
  virtual std::exception_ptr cause() const { return cause_; }
  // Sets the cause if none was set yet (at construction or by an earlier call); returns whether it did.
  bool initCause(std::exception_ptr cause);
  bool causeIsSet() const { return causeSet_; }

  // Frames, innermost first.
  const std::vector<StackFrame>& stackTrace() const { return frames_; }

  // The dotted name of the dynamic type.
  std::string className() const;
  // "class: message", or the class alone when there is no message.
  std::string toString() const;
  // Writes the trace: the text form, each frame as "\tat frame", then the causes.
  virtual void printStackTrace(std::ostream& out) const;

 private:
  std::optional<std::string> message_;
  std::exception_ptr cause_;
  bool causeSet_;
  std::vector<StackFrame> frames_;
};

// The Throwable inside `error`, or null when it holds another type (or nothing).
Throwable* asThrowable(const std::exception_ptr& error);
// The error's message: a Throwable's own, a std::exception's what(), absent for other types.
std::optional<std::string> messageOf(const std::exception_ptr& error);
// The error's cause (only Throwables have one).
std::exception_ptr causeOf(const std::exception_ptr& error);
// The dotted name of the thrown object's dynamic type.
std::string classNameOf(const std::exception_ptr& error);
// "class: message" or "class".
std::string toStringOf(const std::exception_ptr& error);
// The frames of a Throwable; empty for other types.
std::vector<StackFrame> stackTraceOf(const std::exception_ptr& error);
// The error's causes in order, stopping at a cause met before, so a cycle ends.
std::vector<std::exception_ptr> causeChainOf(const std::exception_ptr& error);
// The error's stack trace text, as its printStackTrace writes it.
void printStackTraceOf(const std::exception_ptr& error, std::ostream& out);

}  // namespace tellovant::sdk::internal::core::exception

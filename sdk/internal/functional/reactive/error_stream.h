// The last resort for errors that no subscriber can take (an error raised while delivering a signal, or
// by a task on a worker thread): their description and stack trace go to the process's standard error
// output, one block at a time. Safe from any thread; never throws.
#pragma once

#include <exception>

namespace tellovant::sdk::internal::functional::reactive {

class ErrorStream {
 public:
  ErrorStream() = delete;

  // Writes `error` with its trace; when `cause` is given, it follows as "Caused by: " and its trace.
  static void write(const std::exception_ptr& error, const std::exception_ptr& cause = nullptr) noexcept;
};

}  // namespace tellovant::sdk::internal::functional::reactive

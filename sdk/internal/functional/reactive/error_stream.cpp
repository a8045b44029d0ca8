/*
 * Formats the whole report in memory, then writes it to standard error under one lock, so reports
 * from several threads do not mix.
 */
#include "sdk/internal/functional/reactive/error_stream.h"

#include <iostream>
#include <mutex>
#include <sstream>

#include "sdk/internal/core/exception/throwable.h"

namespace tellovant::sdk::internal::functional::reactive {

void ErrorStream::write(const std::exception_ptr& error, const std::exception_ptr& cause) noexcept {
  static std::mutex lock;
  // Formatting can throw, and an exception leaving a noexcept function would end the process.
  try {
    std::ostringstream block;
    core::exception::printStackTraceOf(error, block);
    if (cause) {
      block << "Caused by: ";
      core::exception::printStackTraceOf(cause, block);
    }
    std::lock_guard guard(lock);
    std::cerr << block.str() << std::flush;
  } catch (...) {
    // Nothing is left to report to.
  }
}

}  // namespace tellovant::sdk::internal::functional::reactive

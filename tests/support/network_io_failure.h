// Checks for a transport failure that is an IOException but not its SocketTimeoutException kind (which
// callers retry as a time-out), for the tests of the network layer.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::test_support {

// Runs `action` and returns the message of the IOException it raises. Adds a test failure, and returns
// nullopt, when it raises nothing or a SocketTimeoutException.
template <class Action>
std::optional<std::string> ioFailureMessage(Action&& action) {
  try {
    action();
    ADD_FAILURE() << "expected IOException";
  } catch (const sdk::internal::core::exception::SocketTimeoutException&) {
    ADD_FAILURE() << "not a time-out";
  } catch (const sdk::internal::core::exception::IOException& error) {
    return error.message();
  }
  return std::nullopt;
}

}  // namespace tellovant::test_support

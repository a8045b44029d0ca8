// The message of the IllegalArgumentException an action raises, for tables of argument checks:
//   EXPECT_EQ(illegalArgumentMessageOf([&] { step->call(nullptr); }), "Can not ... with null ...");
// "" when the action raises none; any other error passes out.
#pragma once

#include <functional>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::test_support {

inline std::string illegalArgumentMessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const sdk::internal::core::exception::IllegalArgumentException& error) {
    return error.message().value_or("");
  }
  return "";
}

}  // namespace tellovant::test_support

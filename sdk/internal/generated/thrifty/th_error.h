// One error reported by the server: its code, its message and details as key and value texts.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_error_code.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THError : Record<THError> {
  std::optional<THErrorCode> errorCode;
  std::optional<std::string> errorMsg;
  std::optional<std::unordered_map<std::string, std::string>> context;

  static constexpr auto fields() {
    return std::tuple{field<1, &THError::errorCode>("errorCode"),
                      field<2, &THError::errorMsg>("errorMsg"),
                      field<3, &THError::context>("context")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

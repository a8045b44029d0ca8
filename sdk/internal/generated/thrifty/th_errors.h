// The server's list of errors: the reply of a refused call, raised by the service client as its
// error. It is both a wire record and a Throwable, created without a message and without a cause.
#pragma once

#include <optional>
#include <source_location>
#include <tuple>
#include <vector>

#include "sdk/internal/core/exception/throwable.h"
#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_error.h"

namespace tellovant::sdk::internal::generated::thrifty {

class THErrors : public core::exception::Throwable, public Record<THErrors> {
 public:
  explicit THErrors(std::source_location where = std::source_location::current())
      : Throwable(std::nullopt, where) {}

  std::optional<std::vector<THError>> errors;

  // The record's text form ("THErrors{errors=[...]}"), not the error's.
  std::string toString() const { return Record::toString(); }

  static constexpr auto fields() {
    return std::tuple{field<1, &THErrors::errors>("errors")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

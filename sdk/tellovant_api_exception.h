// The kind of TellovantException for errors the server reported: the code and message of the first
// reported error, plus every reported error as an ApiError in the server's order. Immutable after
// construction; safe to read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/tellovant_exception.h"

namespace tellovant::sdk {

class TellovantApiException : public TellovantException {
 public:
  // One error the server reported, with its SDK code. No equality of its own: two ApiErrors are equal
  // only when they are the same object. Immutable.
  class ApiError {
   public:
    using Context = std::unordered_map<std::string, std::string>;

    ApiError(int32_t errorCode, std::optional<std::string> message, std::optional<Context> context)
        : errorCode_(errorCode), message_(std::move(message)), context_(std::move(context)) {}
    ApiError(const ApiError&) = delete;
    ApiError& operator=(const ApiError&) = delete;

    int32_t getErrorCode() const { return errorCode_; }
    const std::optional<std::string>& getMessage() const { return message_; }
    // The values the server attached, as received; absent when it sent none.
    const std::optional<Context>& getContext() const { return context_; }

    // "ApiError{_errorCode=202, _message='text', _context={k=v}}"; absent parts print as null.
    std::string toString() const;

   private:
    const int32_t errorCode_;
    const std::optional<std::string> message_;
    const std::optional<Context> context_;
  };

  using ApiErrors = std::vector<std::shared_ptr<const ApiError>>;

  // Code and message go to TellovantException; there is no cause. `apiErrors` is kept itself (may be
  // null).
  TellovantApiException(int32_t errorCode, std::optional<std::string> message,
                        std::shared_ptr<const ApiErrors> apiErrors,
                        std::source_location where = std::source_location::current());

  // The list given at construction (the same object).
  const std::shared_ptr<const ApiErrors>& getApiErrors() const { return apiErrors_; }
  // Whether any error of the list has `errorCode`. A null list raises NullPointerException.
  bool contains(int32_t errorCode) const;

  // Same type and code, and both lists null or holding the same ApiError objects in the same order.
  bool equals(const TellovantException& other) const override;
  // 31 times the code plus the list's hash (0 for a null list), wrapping in 32 bits.
  uint32_t hashCode() const override;

  // "TellovantApiException{ _errorCode={ 202 },_errorMessage={ text },_apiErrors={ ApiError{...}... }}".
  std::string toString() const;

 private:
  const std::shared_ptr<const ApiErrors> apiErrors_;
};

}  // namespace tellovant::sdk

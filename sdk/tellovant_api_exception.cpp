/*
 * Prints, searches and compares the errors reported by the server. equals and hashCode build on
 * TellovantException's and take the listed errors by object identity, so two exceptions with the
 * same code but separately created errors are unequal, whatever their texts say.
 */
#include "sdk/tellovant_api_exception.h"

#include <cstdint>
#include <typeinfo>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk {

std::string TellovantApiException::ApiError::toString() const {
  std::string text = "ApiError{_errorCode=" + std::to_string(errorCode_) + ", _message='" +
                     message_.value_or("null") + "', _context=";
  if (context_) {
    text += "{";
    bool first = true;
    // The map is unordered, so two or more entries can print in any order; don't compare this
    // text.
    for (const auto& [key, value] : *context_) {
      if (!first) text += ", ";
      first = false;
      text += key + "=" + value;
    }
    text += "}";
  } else {
    text += "null";
  }
  return text + "}";
}

TellovantApiException::TellovantApiException(int32_t errorCode, std::optional<std::string> message,
                                             std::shared_ptr<const ApiErrors> apiErrors, std::source_location where)
    : TellovantException(errorCode, std::move(message), where), apiErrors_(std::move(apiErrors)) {}

bool TellovantApiException::contains(int32_t errorCode) const {
  if (!apiErrors_) throw internal::core::exception::NullPointerException(std::string("apiErrors is null"));
  for (const auto& error : *apiErrors_) {
    if (error && error->getErrorCode() == errorCode) return true;
  }
  return false;
}

bool TellovantApiException::equals(const TellovantException& other) const {
  if (this == &other) return true;
  // Has to come before the cast below: the base compares the exact types, which is what makes the
  // static_cast valid.
  if (!TellovantException::equals(other)) return false;
  const auto& otherErrors = static_cast<const TellovantApiException&>(other).apiErrors_;
  if (!apiErrors_ || !otherErrors) return !apiErrors_ && !otherErrors;
  return *apiErrors_ == *otherErrors;  // shared_ptr equality: the same ApiError objects
}

uint32_t TellovantApiException::hashCode() const {
  uint32_t listHash = 0;
  if (apiErrors_) {
    // Starting from 1 keeps an empty list (1) apart from a null one (0).
    listHash = 1;
    for (const auto& error : *apiErrors_) {
      const auto address = reinterpret_cast<uintptr_t>(error.get());
      // Folds the upper half of a 64-bit address into the lower. Hashing addresses agrees with
      // equals, which compares the same pointers; a null entry adds 0.
      listHash = 31u * listHash + static_cast<uint32_t>(address ^ (address >> 32));
    }
  }
  return 31u * TellovantException::hashCode() + listHash;
}

std::string TellovantApiException::toString() const {
  std::string text = "TellovantApiException{ _errorCode={ " + std::to_string(getErrorCode()) + " },_errorMessage={ " +
                     message().value_or("null") + " },_apiErrors={ ";
  if (apiErrors_) {
    for (const auto& error : *apiErrors_) text += error ? error->toString() : "null";
  }
  return text + " }}";
}

}  // namespace tellovant::sdk

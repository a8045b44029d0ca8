/*
 * Hands on the tag held by the injected session properties, and raises before touching them when
 * the pointer is still null.
 */
#include "sdk/internal/l10n/get_device_language_code_func.h"

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::l10n {

std::optional<std::string> GetDeviceLanguageCodeFunc::call() {
  if (!superProperties_) {
    throw core::exception::NullPointerException(std::string("superProperties can not be null"));
  }
  return superProperties_->getDeviceLanguageCode();
}

}  // namespace tellovant::sdk::internal::l10n

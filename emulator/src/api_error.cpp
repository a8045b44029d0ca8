/*
 * Builds the one-error exceptions that the emulator's calls throw.
 */
#include "emulator/src/api_error.h"

#include <utility>

namespace tellovant::emulator {

olvex::THErrors apiError(olvex::THErrorCode::type code, std::string message) {
  olvex::THError error;
  // Thrift's generated setters also mark an optional field as set; a plain assignment would not,
  // and the field would not be sent.
  error.__set_errorCode(code);
  error.__set_errorMsg(std::move(message));
  olvex::THErrors errors;
  errors.__set_errors({error});
  return errors;
}

olvex::THErrors missingField(const std::string& name) {
  return apiError(olvex::THErrorCode::MissingFields, "Missing required field: " + name);
}

}  // namespace tellovant::emulator

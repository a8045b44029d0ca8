// The errors of the API as the emulator raises them: a THErrors holding one THError.
#pragma once

#include <string>

#include "olvex_types.h"

namespace tellovant::emulator {

// One error of `code` with `message`.
olvex::THErrors apiError(olvex::THErrorCode::type code, std::string message);
// MissingFields with "Missing required field: " followed by `name`.
olvex::THErrors missingField(const std::string& name);

}  // namespace tellovant::emulator

/*
 * Refuses negative page bounds before pageOf casts them to std::size_t, where -1 would become a
 * huge value; 0 passes for both.
 */
#include "emulator/src/paging.h"

#include <string>

#include "emulator/src/api_error.h"

namespace tellovant::emulator {

void checkPage(int32_t offset, int32_t limit) {
  if (offset < 0) {
    throw apiError(olvex::THErrorCode::EMInvalidProperties, "Offset must not be negative: " + std::to_string(offset));
  }
  if (limit < 0) {
    throw apiError(olvex::THErrorCode::EMInvalidProperties, "Limit must not be negative: " + std::to_string(limit));
  }
}

}  // namespace tellovant::emulator

/*
 * Tests a user id in two passes over its bytes, first for content, then for digits.
 */
#include "sdk/socialgraph/social_graph_common_functions.h"

#include <algorithm>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::socialgraph {

namespace {

// The cast keeps bytes from 128 up, as in UTF-8 letters, from turning negative where char is
// signed and counting as blank.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void SocialGraphCommonFunctions::validateUserId(const std::optional<std::string>& userId) {
  using internal::core::exception::IllegalArgumentException;
  // all_of is true for an empty range, so "" fails here like "  " does, while " 12" gets through
  // and fails the digit test.
  if (!userId || std::all_of(userId->begin(), userId->end(), isBlankOrControl)) {
    throw IllegalArgumentException(std::string("User id can not be null or empty"));
  }
  if (!std::all_of(userId->begin(), userId->end(), isAsciiDigit)) {
    throw IllegalArgumentException(std::string("User id should contain only numbers"));
  }
}

}  // namespace tellovant::sdk::socialgraph

/*
 * Measures every text of a user update against its limit and raises at the first one that is too
 * long, so a caller learns of one problem at a time. The update is only read, and the same pointer
 * is handed back for the next step.
 */
#include "sdk/usermanagement/validate_user_update_internal_func.h"

#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::usermanagement {

namespace {

using internal::core::util::Check;
using internal::core::util::Unicode;

// Raises "<what> length should be less or equal <limit>:<text>" when the text is longer than `limit`.
void checkLength(std::string_view what, std::string_view text, size_t limit) {
  // The limit itself passes: a display name of 32 units is accepted, 33 is not. A character
  // outside the basic plane counts as two, so 17 emoji of that kind make 34 units and fail.
  if (Unicode::utf16Length(text) <= limit) return;
  Check::Argument::is(false, std::string(what) + " length should be less or equal " + std::to_string(limit) + ":" +
                                 std::string(text));
}

// Tests a key before its value, so an entry with both too long reports the key.
void checkProperties(std::string_view label, const PropertyMap& properties) {
  // Keys and values of the maps are never absent here, so only their lengths can be wrong.
  for (const auto& [key, value] : properties) {
    checkLength(std::string(label) + " key", key, ValidateUserUpdateInternalFunc::KEY_MAX_LENGTH);
    checkLength(std::string(label) + " value", value, ValidateUserUpdateInternalFunc::VALUE_MAX_LENGTH);
  }
}

}  // namespace

std::shared_ptr<ValidateUserUpdateInternalFunc> ValidateUserUpdateInternalFunc::create() {
  return std::make_shared<ValidateUserUpdateInternalFunc>();
}

std::shared_ptr<UserUpdateInternal> ValidateUserUpdateInternalFunc::call(std::shared_ptr<UserUpdateInternal> update) {
  // Thrown directly because a null update has its own exception type, unlike the length failures.
  // It must precede the first dereference below.
  if (!update) throw internal::core::exception::NullPointerException(std::string("userUpdate can not be null"));
  checkProperties("Public Property", update->getPublicProperties());
  checkProperties("Private Property", update->getPrivateProperties());
  checkProperties("Internal Public Property", update->getPublicInternalProperties());
  checkProperties("internal Private Property", update->getPrivateInternalProperties());
  // An absent URL is skipped, while a present but empty one is measured as 0 and passes.
  if (const auto& avatarUrl = update->getAvatarUrl()) checkLength("Avatar URL", *avatarUrl, AVATAR_URL_MAX_LENGTH);
  if (const auto& displayName = update->getDisplayName()) {
    checkLength("Display name", *displayName, DISPLAY_NAME_MAX_LENGTH);
  }
  return update;
}

}  // namespace tellovant::sdk::usermanagement

// The step that checks a change of the current user before it is sent: every property key at most 64
// and every value at most 1024 UTF-16 code units (in the public, private, internal public and internal
// private maps, in that order), the avatar URL at most 2048 and the display name at most 32 units when
// given. Empty texts pass. Stateless; make it with create; safe from any thread.
#pragma once

#include <cstddef>
#include <memory>

#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/user_update_internal.h"

namespace tellovant::sdk::usermanagement {

class ValidateUserUpdateInternalFunc
    : public internal::functional::Func1<std::shared_ptr<UserUpdateInternal>, std::shared_ptr<UserUpdateInternal>> {
 public:
  static constexpr size_t KEY_MAX_LENGTH = 64;
  static constexpr size_t VALUE_MAX_LENGTH = 1024;
  static constexpr size_t AVATAR_URL_MAX_LENGTH = 2048;
  static constexpr size_t DISPLAY_NAME_MAX_LENGTH = 32;

  static std::shared_ptr<ValidateUserUpdateInternalFunc> create();

  // Returns `update` when every check passes. The first failing check raises IllegalArgumentException:
  // "<label> key length should be less or equal 64:<key>" or "<label> value length should be less or
  // equal 1024:<value>", with the labels "Public Property", "Private Property", "Internal Public
  // Property", "internal Private Property"; "Avatar URL length should be less or equal 2048:<url>";
  // "Display name length should be less or equal 32:<name>". A null update raises NullPointerException.
  std::shared_ptr<UserUpdateInternal> call(std::shared_ptr<UserUpdateInternal> update) override;
};

}  // namespace tellovant::sdk::usermanagement

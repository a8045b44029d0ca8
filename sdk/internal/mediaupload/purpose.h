// Why a media is uploaded; the uploader sends the constant's name as the upload's "purpose".
#pragma once

#include <array>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::mediaupload {

class Purpose : public core::util::NamedEnum<Purpose> {
 public:
  enum Value : int32_t { ACTIVITY_FEED, CHAT, CUSTOM_INVITE_IMAGE, CUSTOM_LANDING_PAGE_IMAGE, USER_AVATAR };
  static constexpr std::array<std::string_view, 5> NAMES{
      "ACTIVITY_FEED", "CHAT", "CUSTOM_INVITE_IMAGE", "CUSTOM_LANDING_PAGE_IMAGE", "USER_AVATAR"};

  constexpr Purpose(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

}  // namespace tellovant::sdk::internal::mediaupload

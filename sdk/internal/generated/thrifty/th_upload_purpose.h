// What an uploaded file is for.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Gives each upload purpose its int32_t wire number and, in the table beside it, its name;
// WireEnum answers from that table alone, so an enumerator without a row would fail to read as an
// unknown value.
enum class THUploadPurpose : int32_t {
  ACTIVITY_FEED = 0,
  CHAT = 1,
  LANDING_PAGE = 2,
  THUMB_LANDING_PAGE = 3,
  INVITE_IMAGE = 4,
  APP_ICON = 5,
  CUSTOM_INVITE_IMAGE = 6,
  STICKY_ACTIVITY = 7,
  USER_AVATAR = 8,
  CUSTOM_LANDING_PAGE_IMAGE = 9,
};

template <>
struct EnumTable<THUploadPurpose> {
  // Rows must rise strictly in value or WireEnum's lookup does not compile. These run from 0 to 9
  // without a gap, so 4 is index 4, INVITE_IMAGE, and 10 finds nothing.
  static constexpr std::array<EnumEntry<THUploadPurpose>, 10> constants{{
      {THUploadPurpose::ACTIVITY_FEED, "ACTIVITY_FEED"},
      {THUploadPurpose::CHAT, "CHAT"},
      {THUploadPurpose::LANDING_PAGE, "LANDING_PAGE"},
      {THUploadPurpose::THUMB_LANDING_PAGE, "THUMB_LANDING_PAGE"},
      {THUploadPurpose::INVITE_IMAGE, "INVITE_IMAGE"},
      {THUploadPurpose::APP_ICON, "APP_ICON"},
      {THUploadPurpose::CUSTOM_INVITE_IMAGE, "CUSTOM_INVITE_IMAGE"},
      {THUploadPurpose::STICKY_ACTIVITY, "STICKY_ACTIVITY"},
      {THUploadPurpose::USER_AVATAR, "USER_AVATAR"},
      {THUploadPurpose::CUSTOM_LANDING_PAGE_IMAGE, "CUSTOM_LANDING_PAGE_IMAGE"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty

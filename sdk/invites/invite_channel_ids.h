// The ids of the built-in invite channels, as the server names them. "generic" also names the plugin
// that serves every channel without a plugin of its own. Constants only.
#pragma once

#include <array>
#include <string_view>

namespace tellovant::sdk::invites {

struct InviteChannelIds {
  InviteChannelIds() = delete;

  static constexpr std::string_view GENERIC = "generic";
  static constexpr std::string_view EMAIL = "email";
  static constexpr std::string_view FACEBOOK = "facebook";
  static constexpr std::string_view HANGOUTS = "hangouts";
  static constexpr std::string_view INSTAGRAM_DIRECT = "instagram";
  static constexpr std::string_view KAKAO = "kakao";
  static constexpr std::string_view KIK = "kik";
  static constexpr std::string_view LINE = "line";
  static constexpr std::string_view FACEBOOK_MESSENGER = "facebookmessenger";
  static constexpr std::string_view NATIVE_SHARE = "nativeshare";
  static constexpr std::string_view SNAPCHAT = "snapchat";
  static constexpr std::string_view SMS = "sms";
  static constexpr std::string_view TWITTER = "twitter";
  static constexpr std::string_view TELEGRAM = "telegram";
  static constexpr std::string_view VIBER = "viber";
  static constexpr std::string_view VK = "vk";
  static constexpr std::string_view WHATSAPP = "whatsapp";
  // Deprecated, still valid.
  static constexpr std::string_view GOOGLE_PLUS = "googleplus";

  // Every id above, in this order.
  static constexpr std::array<std::string_view, 18> ALL{
      GENERIC, EMAIL,         FACEBOOK, HANGOUTS, INSTAGRAM_DIRECT, KAKAO, KIK,      LINE, FACEBOOK_MESSENGER,
      NATIVE_SHARE, SNAPCHAT, SMS,      TWITTER,  TELEGRAM,         VIBER, VK,       WHATSAPP, GOOGLE_PLUS};
};

}  // namespace tellovant::sdk::invites

// The placeholders of invite subjects and texts. The public one may be written by the host app; the
// send pipeline fills every placeholder of a subject or text in one pass. Constants only.
#pragma once

#include <string_view>

namespace tellovant::sdk::invites {

struct InviteTextPlaceholders {
  InviteTextPlaceholders() = delete;

  // Replaced by the invite URL.
  static constexpr std::string_view PLACEHOLDER_APP_INVITE_URL = "[APP_INVITE_URL]";
};

// The placeholders only the library itself uses.
struct InternalInviteTextPlaceholders {
  InternalInviteTextPlaceholders() = delete;

  // Replaced by the package name of the channel's app.
  static constexpr std::string_view PLACEHOLDER_APP_PACKAGE_NAME = "[APP_PACKAGE_NAME]";
  // Replaced by the invite subject and text inside a channel's URL template (channel plugins).
  static constexpr std::string_view PLACEHOLDER_APP_INVITE_SUBJECT = "[APP_INVITE_SUBJECT]";
  static constexpr std::string_view PLACEHOLDER_APP_INVITE_TEXT = "[APP_INVITE_TEXT]";
  // Replaced by the current user's display name.
  static constexpr std::string_view PLACEHOLDER_USER_DISPLAY_NAME = "[USER_NAME]";
};

}  // namespace tellovant::sdk::invites

// The share page of the "facebook" channel: SHARE_LINK with the invite URL as the value of the query
// key "u", form-encoded so that a URL holding "&", "#" or "?" reaches the page whole. The web host is
// the build setting TV_FACEBOOK_WEB_HOST. Stateless; thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/invites/browser_share_link_creator.h"

namespace tellovant::sdk::invites {

class FacebookShareLinkCreator : public BrowserShareLinkCreator {
 public:
  static constexpr std::string_view QUERY_PARAM_URL = "u";
  // "https://" + the web host + "/sharer/sharer.php".
  static const std::string& SHARE_LINK();

  // SHARE_LINK + "?u=" + the encoded invite URL (empty when absent); the other inputs are not used.
  std::string createShareLink(const std::shared_ptr<InviteChannel>& channel,
                              const std::shared_ptr<const InviteContentInternal>& content,
                              const std::optional<std::string>& userDisplayName,
                              const std::optional<std::string>& inviteUrl) override;
};

}  // namespace tellovant::sdk::invites

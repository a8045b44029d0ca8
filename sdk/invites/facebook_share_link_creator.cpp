/*
 * Joins a fixed page address, built once from the host setting, with the encoded invite URL; a
 * build without that setting stops at the #error.
 */
#include "sdk/invites/facebook_share_link_creator.h"

#include "sdk/invites/invites_util.h"

#ifndef TV_FACEBOOK_WEB_HOST
#error "TV_FACEBOOK_WEB_HOST must be defined by the build"
#endif

namespace tellovant::sdk::invites {

const std::string& FacebookShareLinkCreator::SHARE_LINK() {
  // Never deleted, so the reference stays valid even during static destruction.
  static const auto& link = *new std::string(std::string("https://") + TV_FACEBOOK_WEB_HOST + "/sharer/sharer.php");
  return link;
}

std::string FacebookShareLinkCreator::createShareLink(const std::shared_ptr<InviteChannel>&,
                                                      const std::shared_ptr<const InviteContentInternal>&,
                                                      const std::optional<std::string>&,
                                                      const std::optional<std::string>& inviteUrl) {
  // An invite URL ending in "?a=1&b=2" arrives with "%3Fa%3D1%26b%3D2", leaving "u" the only key.
  return SHARE_LINK() + "?" + std::string(QUERY_PARAM_URL) + "=" + InvitesUtil::urlEncode(inviteUrl.value_or(""));
}

}  // namespace tellovant::sdk::invites

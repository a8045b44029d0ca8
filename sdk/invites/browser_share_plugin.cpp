/*
 * Turns one share request into a page address and opens it, working in a fixed order: link
 * creator, link handler, callback. An exception from either of the first two leaves the callback
 * uncalled.
 */
#include "sdk/invites/browser_share_plugin.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::invites {

BrowserSharePlugin::BrowserSharePlugin(std::shared_ptr<BrowserShareLinkCreator> linkCreator)
    : linkCreator_(std::move(linkCreator)) {
  // Tests the member because the parameter has already been moved from and is null by now.
  if (!linkCreator_) throw internal::core::exception::NullPointerException(std::string("linkCreator can not be null"));
}

bool BrowserSharePlugin::isAvailableForDevice(const std::shared_ptr<InviteChannel>&) { return true; }

void BrowserSharePlugin::openNativelyForPresentation(const std::shared_ptr<InviteChannel>& channel,
                                                     const std::shared_ptr<const InviteContentInternal>& content,
                                                     const std::optional<std::string>& userDisplayName,
                                                     const std::optional<std::string>& inviteUrl,
                                                     std::shared_ptr<InternalInviteCallback> callback) {
  const auto address = linkCreator_->createShareLink(channel, content, userDisplayName, inviteUrl);
  // The handler is set by injection after construction, so its presence is checked at use.
  internal::core::component::requireInjected(linkHandler_, "linkHandler").openUrl(address);
  // A null callback is accepted and simply gets no report.
  if (callback) callback->onComplete();
}

}  // namespace tellovant::sdk::invites

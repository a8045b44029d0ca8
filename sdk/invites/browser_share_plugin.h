// The plugin of channels shared through a web page rather than an app: opens the page its link creator
// makes and reports completion at once (the page gives no result back; the send holds the completion
// until the app is active again). Available for every channel. Keeps no state between calls; may be
// called from any thread. Make it with InjectorClass::create (the link handler is injected).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/invites/browser_share_link_creator.h"
#include "sdk/invites/shared_invite_channel_plugin.h"

namespace tellovant::sdk::invites {

class BrowserSharePlugin : public SharedInviteChannelPlugin {
 public:
  // A null creator raises NullPointerException.
  explicit BrowserSharePlugin(std::shared_ptr<BrowserShareLinkCreator> linkCreator);

  bool isAvailableForDevice(const std::shared_ptr<InviteChannel>& channel) override;
  // Opens the share page through the LinkHandler, then reports the plain onComplete.
  void openNativelyForPresentation(const std::shared_ptr<InviteChannel>& channel,
                                   const std::shared_ptr<const InviteContentInternal>& content,
                                   const std::optional<std::string>& userDisplayName,
                                   const std::optional<std::string>& inviteUrl,
                                   std::shared_ptr<InternalInviteCallback> callback) override;

  static auto injection() {
    return internal::core::component::describe<BrowserSharePlugin>().inject(&BrowserSharePlugin::linkHandler_);
  }

 private:
  const std::shared_ptr<BrowserShareLinkCreator> linkCreator_;
  std::shared_ptr<internal::core::LinkHandler> linkHandler_;  // injected
};

}  // namespace tellovant::sdk::invites

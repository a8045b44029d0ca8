// The invite channel plugins the library ships, as the bridge registers them with the core facade when
// it is created: "email", "sms", "nativeshare", "twitter" (only on systems below 11; from 11 on the
// generic plugin serves that channel) and "generic", in this order, each a new instance.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "sdk/invites/shared_invite_channel_plugin.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

using InviteChannelPluginRegistrar =
    std::function<void(std::string_view channelId, std::shared_ptr<sdk::invites::SharedInviteChannelPlugin> plugin)>;

// Hands each built-in plugin to `registerPlugin`.
void registerInviteChannelPlugins(const InviteChannelPluginRegistrar& registerPlugin);
// Registers each built-in plugin with the core facade (TellovantShared::registerInviteChannelPlugin).
void registerInviteChannelPlugins(sdk::TellovantShared& shared);

}  // namespace tellovant::ios

/*
 * Creates the built-in invite channel plugins and hands each one, with its channel id, to a
 * registrar. The list is kept in one function that knows nothing of where plugins end up; the
 * second overload supplies a registrar that passes them to the core facade.
 */
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugins.h"

#include <memory>
#include <string>

#include "hostkit/device.h"
#include "ios-library/Invites/Plugins/tellovant_email_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_generic_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_message_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_native_share_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_shared_invite_channel_plugin.h"
#include "ios-library/Invites/Plugins/tellovant_twitter_invite_channel_plugin.h"
#include "sdk/invites/invite_channel_ids.h"

namespace tellovant::ios {

namespace {

// Wraps a new Plugin in the shared adapter, since the registrar accepts the core's plugin type.
template <class Plugin>
void add(const InviteChannelPluginRegistrar& registerPlugin, std::string_view channelId) {
  registerPlugin(channelId, std::make_shared<TellovantSharedInviteChannelPlugin>(std::make_shared<Plugin>()));
}

}  // namespace

void registerInviteChannelPlugins(const InviteChannelPluginRegistrar& registerPlugin) {
  using sdk::invites::InviteChannelIds;
  add<TellovantEmailInviteChannelPlugin>(registerPlugin, InviteChannelIds::EMAIL);
  add<TellovantMessageInviteChannelPlugin>(registerPlugin, InviteChannelIds::SMS);
  add<TellovantNativeShareInviteChannelPlugin>(registerPlugin, InviteChannelIds::NATIVE_SHARE);
  // On system 10.3 this registers a fifth plugin; on 11 there are four.
  if (!hostkit::Device::systemVersionIsAtLeast("11")) {
    add<TellovantTwitterInviteChannelPlugin>(registerPlugin, InviteChannelIds::TWITTER);
  }
  add<TellovantGenericInviteChannelPlugin>(registerPlugin, InviteChannelIds::GENERIC);
}

void registerInviteChannelPlugins(sdk::TellovantShared& shared) {
  // The lambda selects the registrar overload, so this is no recursion. Capturing shared by
  // reference is enough because the registrar is used only during the call.
  registerInviteChannelPlugins([&shared](std::string_view channelId, auto plugin) {
    shared.registerInviteChannelPlugin(std::string(channelId), std::move(plugin));
  });
}

}  // namespace tellovant::ios

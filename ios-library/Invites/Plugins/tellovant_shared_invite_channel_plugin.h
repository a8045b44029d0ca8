// How the core reaches a native invite channel plugin (a built-in one or the host's): the core's
// SharedInviteChannelPlugin over a TellovantInviteChannelPlugin. A send fills the plugin's invite
// package from the core's channel and content, downloads the invite image first when the content has
// one (a failed download only leaves the package without the image), then presents on the main thread
// and turns the plugin's one answer into the core's callback: success, cancel, or the error as a core
// exception, with the analytics properties of a built-in plugin's internal form. A plugin that raises
// while presenting reports that as its failure. Thread-safe; the plugin is held for the adapter's life.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <tellovant/invite_channel_plugin.h>

#include "sdk/invites/shared_invite_channel_plugin.h"

namespace tellovant::ios {

class TellovantSharedInviteChannelPlugin final : public sdk::invites::SharedInviteChannelPlugin {
 public:
  // Raises NullPointerException for a null plugin.
  explicit TellovantSharedInviteChannelPlugin(std::shared_ptr<TellovantInviteChannelPlugin> plugin);

  const std::shared_ptr<TellovantInviteChannelPlugin>& plugin() const { return plugin_; }

  bool isAvailableForDevice(const std::shared_ptr<sdk::invites::InviteChannel>& channel) override;
  void openNativelyForPresentation(const std::shared_ptr<sdk::invites::InviteChannel>& channel,
                                   const std::shared_ptr<const sdk::invites::InviteContentInternal>& content,
                                   const std::optional<std::string>& userDisplayName,
                                   const std::optional<std::string>& inviteUrl,
                                   std::shared_ptr<sdk::invites::InternalInviteCallback> callback) override;

  // Sets the package's image URL to `url` and fetches the image into the package, then runs `then`
  // (also after a failed fetch, which is logged). `then` runs on the main thread.
  static void downloadImage(const std::string& url, const std::shared_ptr<TellovantInvitePackage>& package,
                            std::function<void()> then);

 private:
  // Presents with `plugin` on the main thread (always queued) and reports to `callback`.
  static void present(std::shared_ptr<TellovantInviteChannelPlugin> plugin, std::shared_ptr<TellovantInviteChannel> channel,
                      std::shared_ptr<TellovantInvitePackage> package,
                      std::shared_ptr<sdk::invites::InternalInviteCallback> callback);

  const std::shared_ptr<TellovantInviteChannelPlugin> plugin_;
};

}  // namespace tellovant::ios

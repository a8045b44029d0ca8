// The base of every invite channel plugin: of the ones the library ships (e-mail, message, share
// sheet, the social composer, apps opened by URL scheme) and of those a host app writes for its own
// channels and registers with Tellovant::registerInviteChannelPlugin. When an invite is sent through the
// plugin's channel, the library fills a TellovantInvitePackage (texts with their placeholders filled,
// the invite link, the media, the invite image already downloaded when there is one) and calls
// presentPluginWithInviteChannel on the main thread with the view controller to present on. The plugin
// then calls exactly one of its three blocks, once, when the user is done: success, cancel, or failure
// with an error. Until then the send waits.
#pragma once

#include <functional>
#include <memory>

#include <tellovant/error.h>
#include <tellovant/invite_channel.h>
#include <tellovant/invite_package.h>

namespace tellovant::hostkit {
class ViewController;
}

namespace tellovant {

class TellovantInviteChannelPlugin {
 public:
  using SuccessBlock = std::function<void()>;
  using CancelBlock = std::function<void()>;
  using FailureBlock = std::function<void(const Error& error)>;

  virtual ~TellovantInviteChannelPlugin() = default;
  TellovantInviteChannelPlugin(const TellovantInviteChannelPlugin&) = delete;
  TellovantInviteChannelPlugin& operator=(const TellovantInviteChannelPlugin&) = delete;

  // Whether the channel can be used on this device now; asked on any thread.
  virtual bool isAvailableForDevice(const TellovantInviteChannel& channel) = 0;
  // Presents the invite `package` of `channel` over `viewController`; called on the main thread.
  virtual void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                              const std::shared_ptr<TellovantInvitePackage>& package,
                                              const std::shared_ptr<hostkit::ViewController>& viewController,
                                              SuccessBlock success, CancelBlock cancel, FailureBlock failure) = 0;

 protected:
  TellovantInviteChannelPlugin() = default;
};

}  // namespace tellovant

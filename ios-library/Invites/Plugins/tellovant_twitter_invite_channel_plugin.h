// The "twitter" channel (systems below 11 only; from 11 on the generic plugin serves it): the invite's
// text and image in the social composer's Twitter post. Available when the device has a Twitter
// account. A posted tweet is a success, a cancel a cancel; the composer dismisses itself. Main thread.
#pragma once

#include <memory>

#include <tellovant/invite_channel_plugin.h>

namespace tellovant::ios {

class TellovantTwitterInviteChannelPlugin : public TellovantInviteChannelPlugin {
 public:
  bool isAvailableForDevice(const TellovantInviteChannel& channel) override;
  void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                      SuccessBlock success, CancelBlock cancel, FailureBlock failure) override;
};

}  // namespace tellovant::ios

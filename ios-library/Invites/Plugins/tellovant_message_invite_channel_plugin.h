// The "sms" channel: the invite in the message composer, with the invite's subject and text, and, where
// the system (7 and later) and the device allow attachments, the invite's GIF (downloaded first, in
// the background, as "image.gif") or else its image (as JPEG, "image.jpg"). Available when the device
// can send text. A sent message is a success, a cancel a cancel, a failed send the failure "Message
// sending failed". Main thread.
#pragma once

#include <memory>

#include <tellovant/invite_channel_plugin.h>

namespace tellovant::ios {

class TellovantMessageInviteChannelPlugin : public TellovantInviteChannelPlugin {
 public:
  bool isAvailableForDevice(const TellovantInviteChannel& channel) override;
  void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                      SuccessBlock success, CancelBlock cancel, FailureBlock failure) override;
};

}  // namespace tellovant::ios

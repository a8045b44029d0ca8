// The "email" channel: the invite in the mail composer, its subject as the mail's subject and its text
// as an HTML body (escaped, so the text shows as written), followed by the invite's GIF or else its
// image as a picture. Reported as unavailable on every device, so it is never listed; sent through
// explicitly it presents the composer, or fails when the device cannot send mail. The user's send or
// save is a success, a cancel a cancel, a failed send a failure with the composer's error. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tellovant/invite_channel_plugin.h>

namespace tellovant::ios {

class TellovantEmailInviteChannelPlugin : public TellovantInviteChannelPlugin {
 public:
  bool isAvailableForDevice(const TellovantInviteChannel& channel) override;
  void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                      SuccessBlock success, CancelBlock cancel, FailureBlock failure) override;

  // The HTML body of a mail: the escaped text, then, with an image URL, " <br><br> " and an img
  // element showing it.
  static std::string mailBody(const std::optional<std::string>& text, const std::optional<std::string>& imageUrl);
  // `text` with &, <, >, " and ' written as character references.
  static std::string escapeHtml(std::string_view text);
};

}  // namespace tellovant::ios

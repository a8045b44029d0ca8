// The "generic" channel, which serves every channel without a plugin of its own: the channel's
// URL-scheme template (set on the server, such as "whatsapp://send?text=[APP_INVITE_TEXT]") with the
// invite's subject, text and link, the user's name and the app's identifier filled in percent-encoded,
// opened through the application in the app that answers it. Only URLs the library may open for the
// app are opened (http, https and the schemes the app allows): the channel is available when the
// template's URL is one of those and some app answers it. The app opening is a success, not opening (or
// a URL the library may not open) a cancel; a template that makes no URL fails with "UrlScheme is not
// valid". Main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <tellovant/invite_channel_plugin.h>

namespace tellovant::ios {

class TellovantGenericInviteChannelPlugin : public TellovantInviteChannelPlugin {
 public:
  bool isAvailableForDevice(const TellovantInviteChannel& channel) override;
  void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                      SuccessBlock success, CancelBlock cancel, FailureBlock failure) override;

  // The URL text of `channel`'s template filled with `tags`; none without a template.
  static std::optional<std::string> filledTemplate(const TellovantInviteChannel& channel,
                                                   const std::map<std::string, std::string>& tags);
};

}  // namespace tellovant::ios

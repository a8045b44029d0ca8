/*
 * Posts an invite through the social composer for Twitter: it fills in text and image, presents,
 * and then installs the handler that maps the composer's result to success or cancel.
 */
#include "ios-library/Invites/Plugins/tellovant_twitter_invite_channel_plugin.h"

#include <string>
#include <utility>

#include "hostkit/compose_view_controller.h"
#include "ios-library/Internal/Extensions/tellovant_image_shared.h"
#include "ios-library/Invites/Plugins/tellovant_invite_plugin_support.h"

namespace tellovant::ios {

bool TellovantTwitterInviteChannelPlugin::isAvailableForDevice(const TellovantInviteChannel&) {
  return hostkit::ComposeViewController::isAvailableForServiceType(hostkit::ComposeViewController::SERVICE_TYPE_TWITTER);
}

void TellovantTwitterInviteChannelPlugin::presentPluginWithInviteChannel(
    const std::shared_ptr<TellovantInviteChannel>&, const std::shared_ptr<TellovantInvitePackage>& package,
    const std::shared_ptr<hostkit::ViewController>&, SuccessBlock success, CancelBlock cancel, FailureBlock failure) {
  auto composer =
      std::make_shared<hostkit::ComposeViewController>(std::string(hostkit::ComposeViewController::SERVICE_TYPE_TWITTER));
  composer->setInitialText(package->text().value_or(""));
  if (package->image()) composer->addImage(package->image()->shared().image);
  // A false return ends the method with no completion handler set, so neither success nor cancel
  // can follow a failed presentation.
  if (!presentOrFail(composer, failure)) return;
  composer->setCompletionHandler(
      [success = std::move(success), cancel = std::move(cancel)](hostkit::ComposeViewControllerResult result) {
        // A result other than Done counts as a cancel; this handler has no failure outcome, as
        // `failure` serves the presentation alone.
        if (result == hostkit::ComposeViewControllerResult::Done) {
          if (success) success();
        } else if (cancel) {
          cancel();
        }
      });
}

}  // namespace tellovant::ios

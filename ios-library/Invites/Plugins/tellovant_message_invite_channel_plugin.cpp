/*
 * Presents an invite in the system's message composer and turns the composer's result into one of
 * the caller's blocks. The present method fills a composer, hands it a delegate that owns the
 * blocks, and either presents at once or waits for a GIF download first. A failure to present goes
 * to `failure` through presentOrFail; once the composer is up, the delegate gives the answer.
 */
#include "ios-library/Invites/Plugins/tellovant_message_invite_channel_plugin.h"

#include <span>
#include <utility>
#include <vector>

#include "hostkit/device.h"
#include "hostkit/message_compose_view_controller.h"
#include "ios-library/Internal/Extensions/tellovant_image_shared.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugin_presenter.h"
#include "ios-library/Invites/Plugins/tellovant_invite_plugin_support.h"

namespace tellovant::ios {

namespace {

constexpr const char* kAttachmentType = "public.data";

class MessageDelegate final : public hostkit::MessageComposeDelegate {
 public:
  explicit MessageDelegate(PresentationBlocks blocks) : blocks_(std::move(blocks)) {}

  void messageComposeViewControllerDidFinish(hostkit::MessageComposeViewController&,
                                             hostkit::MessageComposeResult result) override {
    // The dismissal is asked for first, so whatever the host does in its block comes after that
    // request.
    TellovantInviteChannelPluginPresenter::dismissViewControllerAnimated(true);
    switch (result) {
      case hostkit::MessageComposeResult::Sent:
        blocks_.succeed();
        break;
      case hostkit::MessageComposeResult::Failed:
        blocks_.fail(tellovantError("Message sending failed"));
        break;
      case hostkit::MessageComposeResult::Cancelled:
        blocks_.cancelled();
        break;
    }
  }

 private:
  const PresentationBlocks blocks_;
};

// The package's image as a JPEG of the lowest quality; none when it has none.
std::optional<std::vector<uint8_t>> jpegOf(const TellovantInvitePackage& package) {
  if (!package.image()) return std::nullopt;
  return package.image()->shared().image->jpegRepresentation(0.0);
}

}  // namespace

bool TellovantMessageInviteChannelPlugin::isAvailableForDevice(const TellovantInviteChannel&) {
  return hostkit::MessageComposeViewController::canSendText();
}

void TellovantMessageInviteChannelPlugin::presentPluginWithInviteChannel(
    const std::shared_ptr<TellovantInviteChannel>&, const std::shared_ptr<TellovantInvitePackage>& package,
    const std::shared_ptr<hostkit::ViewController>&, SuccessBlock success, CancelBlock cancel, FailureBlock failure) {
  auto composer = std::make_shared<hostkit::MessageComposeViewController>();
  // `failure` is copied while the other two blocks are moved: presentOrFail still needs it below,
  // on the GIF paths as well as on the direct one.
  auto delegate = std::make_shared<MessageDelegate>(PresentationBlocks{std::move(success), std::move(cancel), failure});
  composer->setMessageComposeDelegate(delegate);
  // `delegate` is a local, and the composer may outlive this call by a whole download, so the
  // composer also gets it as an associated object to keep it and its blocks alive until the result
  // comes.
  composer->setAssociatedObject(delegate);
  composer->setSubject(package->subject());
  composer->setBody(package->text());
  // The version is tested first, so canSendAttachments is not asked on systems below 7.
  const bool attach = hostkit::Device::systemVersionIsAtLeast("7") &&
                      hostkit::MessageComposeViewController::canSendAttachments();
  // A GIF takes precedence: a package with both a GIF URL and an image sends just the GIF, and a
  // failed download presents without an attachment instead of falling back to the image.
  if (attach && package->gifUrl()) {
    // The GIF is fetched in the background; the composer is presented once it has arrived or failed.
    TellovantUtils::dataWithURL(
        *package->gifUrl(),
        [composer, failure](const std::vector<uint8_t>& gif) {
          composer->addAttachmentData(gif, kAttachmentType, "image.gif");
          presentOrFail(composer, failure);
        },
        [composer, failure](const std::optional<hostkit::Error>&) { presentOrFail(composer, failure); });
    return;
  }
  if (attach) {
    if (auto jpeg = jpegOf(*package)) composer->addAttachmentData(std::move(*jpeg), kAttachmentType, "image.jpg");
  }
  presentOrFail(composer, failure);
}

}  // namespace tellovant::ios

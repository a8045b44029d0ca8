/*
 * Shows an invite in the system mail composer and turns the way the user leaves it into one of the
 * invite's three outcomes. Presenting builds the composer from the package, with a body in which
 * text and picture address are escaped, and gives it a delegate holding the blocks. From then on
 * the delegate answers, once the composer reports its result. Two cases are answered earlier,
 * through the failure block: a device that cannot send mail, and a screen that cannot be
 * presented.
 */
#include "ios-library/Invites/Plugins/tellovant_email_invite_channel_plugin.h"

#include <utility>

#include "hostkit/mail_compose_view_controller.h"
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugin_presenter.h"
#include "ios-library/Invites/Plugins/tellovant_invite_plugin_support.h"
#include "sdk/invites/invite_content_internal.h"

namespace tellovant::ios {

namespace {

// Answers the plugin's blocks for one composition.
class MailDelegate final : public hostkit::MailComposeDelegate {
 public:
  explicit MailDelegate(PresentationBlocks blocks) : blocks_(std::move(blocks)) {}

  void mailComposeControllerDidFinish(hostkit::MailComposeViewController&, hostkit::MailComposeResult result,
                                      const std::optional<hostkit::Error>& error) override {
    // The dismissal is requested before a block is called, so host code run by the block finds it
    // already under way.
    TellovantInviteChannelPluginPresenter::dismissViewControllerAnimated(true);
    switch (result) {
      case hostkit::MailComposeResult::Saved:
      case hostkit::MailComposeResult::Sent:
        blocks_.succeed();
        break;
      case hostkit::MailComposeResult::Failed:
        blocks_.fail(errorOf(error));
        break;
      case hostkit::MailComposeResult::Cancelled:
        blocks_.cancelled();
        break;
    }
  }

 private:
  const PresentationBlocks blocks_;
};

}  // namespace

bool TellovantEmailInviteChannelPlugin::isAvailableForDevice(const TellovantInviteChannel&) { return false; }

void TellovantEmailInviteChannelPlugin::presentPluginWithInviteChannel(
    const std::shared_ptr<TellovantInviteChannel>&, const std::shared_ptr<TellovantInvitePackage>& package,
    const std::shared_ptr<hostkit::ViewController>&, SuccessBlock success, CancelBlock cancel, FailureBlock failure) {
  if (!hostkit::MailComposeViewController::canSendMail()) {
    if (failure) failure(tellovantError("Mail services are not available"));
    return;
  }
  auto composer = std::make_shared<hostkit::MailComposeViewController>();
  // success and cancel are moved because only the delegate uses them; failure is copied because
  // presentOrFail below needs it too.
  auto delegate = std::make_shared<MailDelegate>(PresentationBlocks{std::move(success), std::move(cancel), failure});
  composer->setMailComposeDelegate(delegate);
  if (package->subject()) composer->setSubject(*package->subject());
  // An image URL that only says the image is left out shows no picture.
  auto imageUrl = package->imageUrl();
  // imageUrl is a local copy, so the reset leaves the package unchanged. A GIF takes precedence on
  // the next line whether or not the image was left out.
  if (imageUrl == sdk::invites::InviteContentInternal::OMIT_IMAGE) imageUrl.reset();
  composer->setMessageBody(mailBody(package->text(), package->gifUrl() ? package->gifUrl() : imageUrl), true);
  // The local pointer ends with this method, long before the user is done; attaching the delegate
  // ties it to the composer that will call it.
  composer->setAssociatedObject(delegate);
  presentOrFail(composer, failure);
}

std::string TellovantEmailInviteChannelPlugin::mailBody(const std::optional<std::string>& text,
                                                        const std::optional<std::string>& imageUrl) {
  std::string body = escapeHtml(text.value_or(""));
  if (imageUrl) body += " <br><br> <img src=\"" + escapeHtml(*imageUrl) + "\">";
  return body;
}

std::string TellovantEmailInviteChannelPlugin::escapeHtml(std::string_view text) {
  std::string escaped;
  // A lower bound only: "a<b" reserves 3 characters and grows to 6. Going through the input once
  // also means that the ampersands written here are not escaped again.
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace tellovant::ios

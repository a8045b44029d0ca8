// The bridge's operations for invites and referrals.
#include <utility>
#include <variant>

#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Internal/Utils/tellovant_callbacks.h"
#include "ios-library/Internal/tellovant_internal.h"
#include "ios-library/Internal/tellovant_internal_conversions.h"
#include "ios-library/Invites/Plugins/tellovant_shared_invite_channel_plugin.h"
#include "ios-library/Invites/tellovant_invite_shared.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

using sdk::invites::InternalLinkParams;
using sdk::invites::LinkParams;

// Absent parameters give null, while present but empty ones give an empty LinkParams object, so
// the core can tell the two apart.
std::shared_ptr<LinkParams> sharedLinkParams(const std::optional<TellovantLinkParams>& linkParams,
                                             std::shared_ptr<const Image>* customImage) {
  if (!linkParams) return nullptr;
  auto shared = std::make_shared<LinkParams>();
  for (const auto& [key, value] : *linkParams) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      (*shared)[key] = *text;
      continue;
    }
    // Whatever is not text must be an image: std::get throws for any other alternative, so a new
    // kind of value needs its own branch above.
    const auto& image = std::get<std::shared_ptr<const Image>>(value);
    // An image that yields no bytes still keeps its key, with an empty value, so the entry doesn't
    // silently vanish from the parameters.
    if (auto bytes = toCoreByteArray(image)) {
      (*shared)[key] = std::move(*bytes);
    } else {
      (*shared)[key] = std::monostate();
    }
    // Hands back the image object, not its bytes, so that it can be compared with the content's
    // image. Text under this key leaves customImage untouched.
    if (customImage && key == LinkParams::KEY_CUSTOM_IMAGE) *customImage = image;
  }
  return shared;
}

TellovantInviteArguments sharedInviteArguments(const std::shared_ptr<TellovantInviteContent>& content,
                                               const std::optional<TellovantLinkParams>& linkParams) {
  std::shared_ptr<const Image> customImage;
  // The parameters are converted first because this fills customImage. It can be set only when
  // linkParams is present, which is why linkParams can be dereferenced below without a test.
  TellovantInviteArguments arguments{nullptr, sharedLinkParams(linkParams, &customImage)};
  std::shared_ptr<const Image> contentImage = content ? content->image() : nullptr;
  // With the same picture in both places, the flag becomes true and the content is converted
  // without an image, while the bytes stay in the parameters. With two different pictures, no flag
  // is set and both are sent.
  if (customImage && isEqualToImage(customImage, contentImage)) {
    (*arguments.linkParams)[std::string(InternalLinkParams::INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL)] = true;
    // Clears just the local reference; the host's content object keeps its image.
    contentImage.reset();
  }
  // Missing content stays null in the result, and the link parameters are still delivered.
  if (content) arguments.content = sharedInviteContentWithUIImage(*content, contentImage);
  return arguments;
}

bool TellovantInternal::isInviteChannelAvailable(Text channelId) {
  // Answers by return value, so the policy gets a substitute value, false, where other operations
  // pass a failure block.
  return executionPolicy_->call<bool>([&] { return shared().isInviteChannelAvailable(std::move(channelId)); }, false);
}

TellovantInternal::List<TellovantInviteChannel> TellovantInternal::inviteChannels() {
  // The same pattern as above, with an empty list as the substitute value.
  return executionPolicy_->call<List<TellovantInviteChannel>>(
      [&] { return mapTo<TellovantInviteChannel>(shared().getInviteChannels()); }, {});
}

bool TellovantInternal::registerInviteChannelPlugin(std::shared_ptr<TellovantInviteChannelPlugin> plugin,
                                                    Text channelId) {
  // No failure block is passed here; the outcome reaches the host as the bool that run returns.
  return executionPolicy_->run([&] {
    // A missing plugin goes on to the core, which refuses it with its own message.
    shared().registerInviteChannelPlugin(
        std::move(channelId), plugin ? std::make_shared<TellovantSharedInviteChannelPlugin>(std::move(plugin)) : nullptr);
  });
}

void TellovantInternal::sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                                std::optional<TellovantLinkParams> linkParams, TellovantBlock success,
                                                TellovantBlock cancel, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // checkBlocks covers success and failure only, so the third block needs a check of its own
        // before it is moved.
        checkNotNil(cancel, "Cancel callback");
        // Content and parameters are optional here: missing ones become null pointers and go to
        // the core that way.
        auto arguments = sharedInviteArguments(inviteContent, linkParams);
        shared().sendInvite(std::move(channelId), std::move(arguments.content), std::move(arguments.linkParams),
                            std::make_shared<TellovantInviteCallback>(std::move(success), std::move(cancel), failure));
      },
      failure);
}

void TellovantInternal::createInviteLinkWithParams(std::optional<TellovantLinkParams> linkParams, Result<Text> success,
                                                   Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // No content is involved, so customImage is left out and no images are compared; a custom
        // image simply travels as bytes.
        shared().createInviteLink(sharedLinkParams(linkParams),
                                  TellovantSharedCallback<Text>::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::referralDataWithSuccess(Result<std::shared_ptr<TellovantReferralData>> success,
                                                Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // Referral data has its own callback type, which takes the success block for a single
        // TellovantReferralData.
        shared().getReferralData(std::make_shared<TellovantFetchReferralDataCallback>(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::referredUsersWithSuccess(Result<List<TellovantReferredUser>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        // Checks the blocks before success is moved into the list mapping.
        checkBlocks(success, failure);
        shared().getReferredUsers(
            TellovantMapperCallback::mapListTo<TellovantReferredUser>(std::move(success), failure));
      },
      failure);
}

}  // namespace tellovant::ios

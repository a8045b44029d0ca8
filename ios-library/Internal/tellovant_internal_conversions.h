// How the bridge turns the host's invite arguments into the core's. Inside the library only; stateless.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <tellovant/invite_content.h>
#include <tellovant/types.h>

#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/link_params.h"

namespace tellovant::ios {

// The core's link parameters of the host's: texts as they are, images as their bytes; none without
// parameters. `customImage`, when given, receives the image under Tellovant_Custom_Image.
std::shared_ptr<sdk::invites::LinkParams> sharedLinkParams(const std::optional<TellovantLinkParams>& linkParams,
                                                           std::shared_ptr<const Image>* customImage = nullptr);

// The content and link parameters of a send. When the landing-page image under Tellovant_Custom_Image
// is the content's own image, the parameters say so ("INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL") and the
// content goes without its image, which is uploaded once.
struct TellovantInviteArguments {
  std::shared_ptr<sdk::invites::InviteContentInternal> content;
  std::shared_ptr<sdk::invites::LinkParams> linkParams;
};
TellovantInviteArguments sharedInviteArguments(const std::shared_ptr<TellovantInviteContent>& content,
                                               const std::optional<TellovantLinkParams>& linkParams);

}  // namespace tellovant::ios

// Helpers of the invite pipelines: filling the placeholders of an invite subject or text, the form
// encoding of URL query values, and moving uploaded media URLs into a content builder and into link
// parameters. Static only; thread-safe (the objects given are changed by the caller's thread only).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/link_params.h"

namespace tellovant::sdk::invites {

class InvitesUtil {
 public:
  using Bytes = std::vector<uint8_t>;

  InvitesUtil() = delete;

  // Fills "[APP_PACKAGE_NAME]", "[USER_NAME]" and "[APP_INVITE_URL]" in one pass from left to right, so
  // a filled-in value is never read again as a placeholder; a placeholder whose value is blank stays as
  // it is. Values are form-encoded first when `encode` is set. Then trims the characters up to and
  // including the space from both ends.
  static std::string formatInviteString(std::string_view text, const std::optional<std::string>& packageName,
                                        const std::optional<std::string>& userDisplayName,
                                        const std::optional<std::string>& inviteUrl, bool encode);
  // Whether the value is absent or blank.
  static bool isEmpty(const std::optional<std::string>& value);
  // The form encoding of the UTF-8 text: letters, digits, ".", "*" and "_" as they are, a space as "+",
  // every other byte (the hyphen included) as "%" and two upper-case hexadecimal digits.
  static std::string urlEncode(std::string_view text);

  // The bytes under "$image"; absent without parameters or when the value is anything else (a URL).
  static std::optional<Bytes> getLandingPageImageData(const std::shared_ptr<const LinkParams>& linkParams);
  // With parameters and uploaded URLs: puts the image URL under "$image" in the parameters themselves;
  // and, when the parameters hold the key INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL and a builder is
  // given, hands the URLs to updateInviteContentBuilder too.
  static void updateLinkParams(const std::shared_ptr<LinkParams>& linkParams, InviteContentInternal::Builder* builder,
                               const std::shared_ptr<internal::mediaupload::MediaUrlCollection>& urls);
  // With uploaded URLs: each of the image, GIF and MP4 URLs that is present becomes the builder's
  // image, GIF and video URL. The image URL is not taken when it is the video's own URL (a collection
  // of a video alone answers its one URL as the image URL).
  static void updateInviteContentBuilder(InviteContentInternal::Builder& builder,
                                         const std::shared_ptr<internal::mediaupload::MediaUrlCollection>& urls);
};

}  // namespace tellovant::sdk::invites

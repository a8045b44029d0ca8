// What the public invite classes wrap, and how the library makes and unwraps them. Inside the library
// only.
#pragma once

#include <memory>

#include <tellovant/invite_channel.h>
#include <tellovant/invite_content.h>
#include <tellovant/referral_data.h>
#include <tellovant/referred_user.h>

#include "ios-library/UserManagement/tellovant_user_shared.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_properties.h"
#include "sdk/invites/referral_data.h"
#include "sdk/invites/referred_user.h"

namespace tellovant {

struct TellovantInviteChannel::Shared {
  std::shared_ptr<sdk::invites::InviteChannel> channel;
};
struct TellovantInviteProperties::Shared {
  std::shared_ptr<const sdk::invites::InviteProperties> properties;
};
struct TellovantInviteContent::Shared {
  std::shared_ptr<const sdk::invites::InviteContentInternal> content;
};

}  // namespace tellovant

namespace tellovant::ios {

template <>
struct CoreUserOf<TellovantReferredUser> {
  using type = sdk::invites::ReferredUser;
};

// A snapshot of the core's referral data; null for none.
std::shared_ptr<TellovantReferralData> makeReferralData(const std::shared_ptr<sdk::invites::ReferralData>& data);

// The host's content as the core's, with `image` (the content's own or none) as its image: text,
// image bytes, image URL, subject, GIF URL, video URL, and the video bytes when there are any.
std::shared_ptr<sdk::invites::InviteContentInternal> sharedInviteContentWithUIImage(
    const TellovantInviteContent& content, const std::shared_ptr<const Image>& image);

}  // namespace tellovant::ios

// Conversions between the invite model and the wire records of the invite and referral functions: the
// channel list with the app's default content, invite links, the device fingerprint and referrers of the
// app-open request, its answer, and referred users. Every failure raises at once and fails the server
// call as a whole. Stateless and thread-safe.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/generated/thrifty/th_app_open_key.h"
#include "sdk/internal/generated/thrifty/th_app_open_source.h"
#include "sdk/internal/generated/thrifty/th_available_field.h"
#include "sdk/internal/generated/thrifty/th_create_token_response.h"
#include "sdk/internal/generated/thrifty/th_fingerprint.h"
#include "sdk/internal/generated/thrifty/th_invite_content.h"
#include "sdk/internal/generated/thrifty/th_invite_properties.h"
#include "sdk/internal/generated/thrifty/th_invite_provider.h"
#include "sdk/internal/generated/thrifty/th_invite_providers.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"
#include "sdk/internal/generated/thrifty/th_token_info.h"
#include "sdk/invites/available_field.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_channels_descriptor.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_link_descriptor.h"
#include "sdk/invites/invite_properties.h"
#include "sdk/invites/referral_data.h"
#include "sdk/invites/referred_user.h"
#include "sdk/invites/referrer_source.h"

namespace tellovant::sdk::invites {

class ThriftyInvitesConverter {
 public:
  // A referrer's parameters by source, as the app-open request carries them.
  using ReferrerData = ReferrersBySource;
  using WireReferrerData =
      std::unordered_map<internal::generated::thrifty::THAppOpenSource,
                         std::unordered_map<internal::generated::thrifty::THAppOpenKey, std::string>>;

  ThriftyInvitesConverter() = delete;

  // The default content first (absent: IllegalArgumentException "Can not convert null
  // THInviteContent."), then the providers in order (absent list: IllegalArgumentException "Unexpected
  // response from the API. Providers list is empty"; an empty one gives no channels).
  static std::shared_ptr<InviteChannelsDescriptor> convert(const internal::generated::thrifty::THInviteProviders& providers);
  // URL and token; absent fields stay absent.
  static std::shared_ptr<InviteLinkDescriptor> convert(const internal::generated::thrifty::THCreateTokenResponse& response);
  // A subject or text only when one of its values is not blank (then all entries are kept); a URL only
  // when not blank (kept with its blanks). Absent: IllegalArgumentException "Can not convert null
  // THInviteContent.".
  static std::shared_ptr<InviteContentInternal> convert(
      const std::optional<internal::generated::thrifty::THInviteContent>& content);
  // A channel: absent enabled is false, absent display order 0; its properties are converted before
  // its content, and both are required.
  static std::shared_ptr<InviteChannel> convert(const internal::generated::thrifty::THInviteProvider& provider);
  // Absent: IllegalArgumentException "Can not convert null THInviteProperties."; an absent field list
  // gives an empty one.
  static std::shared_ptr<InviteProperties> convert(
      const std::optional<internal::generated::thrifty::THInviteProperties>& properties);
  // A number that is no field raises IllegalArgumentException without a message.
  static AvailableField convert(internal::generated::thrifty::THAvailableField field);
  // Each getter of the service once; densities as the shortest decimal with a point ("2.0", "1.5").
  // A null service raises NullPointerException.
  static internal::generated::thrifty::THFingerprint convert(const std::shared_ptr<internal::core::Fingerprint>& fingerprint);
  // Each source to its wire source, each parameter key to the wire key of exactly that name (another
  // key raises IllegalArgumentException whose message is the key; nothing is converted then).
  static WireReferrerData convert(const ReferrerData& referrerData);
  // The answer to an app open, read from the link parameters alone (the record's own token, user and
  // flag fields are not read): null without a record, without link parameters or without "$token".
  // Absent "$referrer_user_guid" or "$channel" give absent ids; a flag is true only for "true" in any
  // letter case. The maps are copied; absent original data gives an empty map.
  static std::shared_ptr<ReferralData> convert(const std::optional<internal::generated::thrifty::THTokenInfo>& tokenInfo);
  // A referred user with the identities as provider id to provider user id. The install date is sent
  // as decimal text; one that is absent or no 64-bit number reads as 0 (and is logged), so that one bad
  // value does not fail a whole list of users.
  static std::shared_ptr<ReferredUser> convertReferredUser(const internal::generated::thrifty::THPublicUser& user);
};

}  // namespace tellovant::sdk::invites

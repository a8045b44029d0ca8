// Conversions between the invite model and the wire records of the invite functions: the channel list
// with the app's default content, invite links, and the device fingerprint and referrers of the
// app-open request. Every failure raises at once and fails the server call as a whole. Stateless and
// thread-safe.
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
#include "sdk/invites/available_field.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_channels_descriptor.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_link_descriptor.h"
#include "sdk/invites/invite_properties.h"
#include "sdk/invites/referrer_source.h"

namespace tellovant::sdk::invites {

class ThriftyInvitesConverter {
 public:
  // A referrer's parameters by source, as the app-open request carries them.
  using ReferrerData = std::map<ReferrerSource, std::unordered_map<std::string, std::string>>;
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
};

}  // namespace tellovant::sdk::invites

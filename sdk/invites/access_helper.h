// The core's way into the public invite types: the current language of every LocalizableText and the
// making of channels and referral data (for the wire conversion). Static only; thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/invites/invite_channel.h"
#include "sdk/invites/referral_data.h"

namespace tellovant::sdk::invites {

class AccessHelper {
 public:
  AccessHelper() = delete;

  // Sets the language every LocalizableText reads from now on; the language selection calls it
  // whenever the user language is set or changed.
  static void setCurrentLanguage(std::optional<std::string> languageCode);

  // A new channel with exactly these values.
  static std::shared_ptr<InviteChannel> newInviteChannel(std::optional<std::string> channelId,
                                                         std::shared_ptr<const LocalizableText> name,
                                                         std::optional<std::string> iconImageUrl, bool enabled,
                                                         int32_t displayOrder,
                                                         std::shared_ptr<const InviteProperties> properties,
                                                         std::shared_ptr<const InviteContentInternal> inviteContent);

  // New referral data with exactly these values.
  static std::shared_ptr<ReferralData> newReferralData(std::string token, std::optional<std::string> referrerUserId,
                                                       std::optional<std::string> referrerChannelId, bool isFirstMatch,
                                                       bool isGuaranteedMatch, bool isReinstall, bool isFirstMatchLink,
                                                       ReferralData::TextMap referralLinkParams,
                                                       ReferralData::TextMap originalReferralLinkParams);
};

}  // namespace tellovant::sdk::invites

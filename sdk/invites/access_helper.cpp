/*
 * Passes values straight through to the invite types: the language goes on to LocalizableText, and
 * the two factory methods build one object each and return its first shared owner. Nothing is
 * checked, defaulted or remembered on the way, so a null pointer or an absent optional reaches the
 * constructor as given.
 */
#include "sdk/invites/access_helper.h"

#include <utility>

namespace tellovant::sdk::invites {

void AccessHelper::setCurrentLanguage(std::optional<std::string> languageCode) {
  LocalizableText::setCurrentLanguage(std::move(languageCode));
}

std::shared_ptr<InviteChannel> AccessHelper::newInviteChannel(std::optional<std::string> channelId,
                                                              std::shared_ptr<const LocalizableText> name,
                                                              std::optional<std::string> iconImageUrl, bool enabled,
                                                              int32_t displayOrder,
                                                              std::shared_ptr<const InviteProperties> properties,
                                                              std::shared_ptr<const InviteContentInternal> inviteContent) {
  // The explicit new runs the constructor from inside this class. std::make_shared would run it
  // from library code, where any access granted to AccessHelper does not count.
  return std::shared_ptr<InviteChannel>(new InviteChannel(std::move(channelId), std::move(name),
                                                          std::move(iconImageUrl), enabled, displayOrder,
                                                          std::move(properties), std::move(inviteContent)));
}

// The four flags stand side by side with one type, as do the two maps at the end, so arguments in
// the wrong order still compile. Keep the order equal to that of the ReferralData constructor.
std::shared_ptr<ReferralData> AccessHelper::newReferralData(std::string token, std::optional<std::string> referrerUserId,
                                                            std::optional<std::string> referrerChannelId,
                                                            bool isFirstMatch, bool isGuaranteedMatch, bool isReinstall,
                                                            bool isFirstMatchLink, ReferralData::TextMap referralLinkParams,
                                                            ReferralData::TextMap originalReferralLinkParams) {
  return std::shared_ptr<ReferralData>(new ReferralData(std::move(token), std::move(referrerUserId),
                                                        std::move(referrerChannelId), isFirstMatch, isGuaranteedMatch,
                                                        isReinstall, isFirstMatchLink, std::move(referralLinkParams),
                                                        std::move(originalReferralLinkParams)));
}

}  // namespace tellovant::sdk::invites

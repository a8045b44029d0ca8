/*
 * Holds the values of one matched referral and derives other views of them on request. The two
 * parameter maps are the source for both the LinkParams and the CustomReferralData getters, which
 * build their result anew from the stored map instead of caching it. The text form passes each
 * value except the token through the logger's own formatting, so absent values and maps look as
 * they do in log lines.
 */
#include "sdk/invites/referral_data.h"

#include <utility>

#include "sdk/internal/core/log/log_arg.h"

namespace tellovant::sdk::invites {

namespace {

// The entries go into a fresh object, so a caller that changes the result does not touch the
// stored map.
LinkParams linkParamsOf(const ReferralData::TextMap& map) {
  LinkParams params;
  for (const auto& [key, value] : map) params.emplace(key, value);
  return params;
}

std::string textOf(const auto& value) { return internal::core::log::LogArg(value).text(); }

}  // namespace

// The arguments are positional and several neighbours share a type: two optional texts, four flags
// and two maps. Swapping two of them still compiles, so callers must keep the order.
ReferralData::ReferralData(std::string token, std::optional<std::string> referrerUserId,
                           std::optional<std::string> referrerChannelId, bool isFirstMatch, bool isGuaranteedMatch,
                           bool isReinstall, bool isFirstMatchLink, TextMap referralLinkParams,
                           TextMap originalReferralLinkParams)
    : token_(std::move(token)),
      referrerUserId_(std::move(referrerUserId)),
      referrerChannelId_(std::move(referrerChannelId)),
      isFirstMatch_(isFirstMatch),
      isGuaranteedMatch_(isGuaranteedMatch),
      isReinstall_(isReinstall),
      isFirstMatchLink_(isFirstMatchLink),
      referralLinkParams_(std::move(referralLinkParams)),
      originalReferralLinkParams_(std::move(originalReferralLinkParams)) {}

LinkParams ReferralData::getLinkParams() const { return linkParamsOf(referralLinkParams_); }

LinkParams ReferralData::getOriginalLinkParams() const { return linkParamsOf(originalReferralLinkParams_); }

CustomReferralData ReferralData::getCustomReferralData() const { return CustomReferralData(referralLinkParams_); }

// Takes the map the link was made with; getCustomReferralData takes the current one.
CustomReferralData ReferralData::getOriginalCustomReferralData() const {
  return CustomReferralData(originalReferralLinkParams_);
}

// The quotes around the user and channel are fixed text, so an absent user prints as
// referrerUserId='null'.
std::string ReferralData::toString() const {
  return "ReferralData{token='" + token_ + "', referrerUserId='" + textOf(referrerUserId_) +
         "', referrerChannelId='" + textOf(referrerChannelId_) + "', isFirstMatch=" + textOf(isFirstMatch_) +
         ", isGuaranteedMatch=" + textOf(isGuaranteedMatch_) + ", isReinstall=" + textOf(isReinstall_) +
         ", isFirstMatchLink=" + textOf(isFirstMatchLink_) + ", referralLinkParams=" + textOf(referralLinkParams_) +
         ", referralOriginalLinkParams=" + textOf(originalReferralLinkParams_) + "}";
}

}  // namespace tellovant::sdk::invites

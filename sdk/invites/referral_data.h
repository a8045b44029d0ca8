// What the server answers to an app open it could attribute to an invite link: the link's token, the
// user who shared it and through which channel, the four match flags, and the link's parameters as they
// are now and as they were when the link was made. Only AccessHelper makes one, for the wire
// conversion. Immutable; share it freely between threads. No equality of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "sdk/invites/custom_referral_data.h"
#include "sdk/invites/link_params.h"

namespace tellovant::sdk::invites {

class AccessHelper;

class ReferralData {
 public:
  using TextMap = std::unordered_map<std::string, std::string>;

  ReferralData(const ReferralData&) = delete;
  ReferralData& operator=(const ReferralData&) = delete;

  const std::string& getToken() const { return token_; }
  // The user whose invite led here; absent when the server does not name one.
  const std::optional<std::string>& getReferrerUserId() const { return referrerUserId_; }
  // The channel the link was shared through; absent when the server does not name one.
  const std::optional<std::string>& getReferrerChannelId() const { return referrerChannelId_; }
  bool isFirstMatch() const { return isFirstMatch_; }
  bool isGuaranteedMatch() const { return isGuaranteedMatch_; }
  bool isReinstall() const { return isReinstall_; }
  bool isFirstMatchLink() const { return isFirstMatchLink_; }
  // Every parameter of the matched link, the server's "$" keys included.
  const TextMap& getReferralLinkParams() const { return referralLinkParams_; }
  // The parameters the link was made with; empty when the server sent none.
  const TextMap& getOriginalReferralLinkParams() const { return originalReferralLinkParams_; }

  // New objects on every call, which the caller may change.
  LinkParams getLinkParams() const;
  LinkParams getOriginalLinkParams() const;
  CustomReferralData getCustomReferralData() const;
  CustomReferralData getOriginalCustomReferralData() const;

  // "ReferralData{token='…', referrerUserId='…', referrerChannelId='…', isFirstMatch=…,
  // isGuaranteedMatch=…, isReinstall=…, isFirstMatchLink=…, referralLinkParams={k=v, …},
  // referralOriginalLinkParams={…}}", absent texts as null.
  std::string toString() const;

 private:
  friend class AccessHelper;

  ReferralData(std::string token, std::optional<std::string> referrerUserId,
               std::optional<std::string> referrerChannelId, bool isFirstMatch, bool isGuaranteedMatch,
               bool isReinstall, bool isFirstMatchLink, TextMap referralLinkParams, TextMap originalReferralLinkParams);

  const std::string token_;
  const std::optional<std::string> referrerUserId_;
  const std::optional<std::string> referrerChannelId_;
  const bool isFirstMatch_;
  const bool isGuaranteedMatch_;
  const bool isReinstall_;
  const bool isFirstMatchLink_;
  const TextMap referralLinkParams_;
  const TextMap originalReferralLinkParams_;
};

}  // namespace tellovant::sdk::invites

// What the library knows about the invite that led to the latest install or open of the app
// (Tellovant::referralData): the link's token, who shared it and through which channel, how sure the
// match is, and the link's parameters now (linkParams, also customData) and as they were when the link
// was made (originalLinkParams, also originalCustomData). A snapshot; a plain value.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <tellovant/types.h>

namespace tellovant {

class TellovantReferralData {
 public:
  struct Fields {
    std::string token;
    std::optional<std::string> referrerUserId;
    std::optional<std::string> referrerChannelId;
    bool isFirstMatch = false;
    bool isGuaranteedMatch = false;
    bool isReinstall = false;
    bool isFirstMatchLink = false;
    TellovantDictionary linkParams;
    TellovantDictionary originalLinkParams;
  };

  explicit TellovantReferralData(Fields fields) : fields_(std::move(fields)) {}

  const std::string& token() const { return fields_.token; }
  const std::optional<std::string>& referrerUserId() const { return fields_.referrerUserId; }
  const std::optional<std::string>& referrerChannelId() const { return fields_.referrerChannelId; }
  bool isFirstMatch() const { return fields_.isFirstMatch; }
  bool isGuaranteedMatch() const { return fields_.isGuaranteedMatch; }
  bool isReinstall() const { return fields_.isReinstall; }
  bool isFirstMatchLink() const { return fields_.isFirstMatchLink; }
  const TellovantDictionary& linkParams() const { return fields_.linkParams; }
  const TellovantDictionary& referralLinkParams() const { return fields_.linkParams; }
  const TellovantDictionary& customData() const { return fields_.linkParams; }
  const TellovantDictionary& originalLinkParams() const { return fields_.originalLinkParams; }
  const TellovantDictionary& originalReferralLinkParams() const { return fields_.originalLinkParams; }
  const TellovantDictionary& originalCustomData() const { return fields_.originalLinkParams; }

 private:
  Fields fields_;
};

}  // namespace tellovant

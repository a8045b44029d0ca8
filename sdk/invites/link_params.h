// The parameters a host attaches to an invite link: text keys to values of a few kinds. The known keys
// are below; any other text key is a custom parameter of the host, and the platform layer may add the
// marker of InternalLinkParams. Only the text values reach the server (getStringValues); image bytes
// under KEY_CUSTOM_IMAGE are uploaded by the send pipeline and replaced by their URL, in this very
// object. Offers every operation of the map it is.
//
// Not synchronised: one send or link request uses it at a time (its steps may change it on their
// background thread); the caller leaves it alone until the request has ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace tellovant::sdk::invites {

// A parameter's value: absent, text, bytes, a flag or a number.
using LinkParamValue = std::variant<std::monostate, std::string, std::vector<uint8_t>, bool, int64_t, double>;

class LinkParams : public std::unordered_map<std::string, LinkParamValue> {
 public:
  static constexpr std::string_view KEY_CUSTOM_TITLE = "$title";
  static constexpr std::string_view KEY_CUSTOM_DESCRIPTION = "$description";
  // The landing-page image: its URL as text, or its bytes.
  static constexpr std::string_view KEY_CUSTOM_IMAGE = "$image";
  static constexpr std::string_view KEY_CUSTOM_YOUTUBE_VIDEO = "$youtube_video";

  LinkParams() = default;
  // A shallow copy of `values`.
  explicit LinkParams(std::unordered_map<std::string, LinkParamValue> values)
      : std::unordered_map<std::string, LinkParamValue>(std::move(values)) {}

  // A new map of the entries whose value is text; this object is not changed.
  std::unordered_map<std::string, std::string> getStringValues() const;
};

// The key the platform layer sets, with the flag true, when the host's landing-page image and invite
// image are the same picture: the send then uses the one uploaded URL for both. Never sent.
struct InternalLinkParams {
  InternalLinkParams() = delete;

  static constexpr std::string_view INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL = "INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL";
};

}  // namespace tellovant::sdk::invites

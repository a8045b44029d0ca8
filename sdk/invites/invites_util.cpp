/*
 * Turns invite templates into finished text and carries uploaded media URLs to where a send reads
 * them. formatInviteString scans the template once, copying plain stretches and substituting
 * placeholders, through urlEncode when asked. getLandingPageImageData finds an image held as
 * bytes; updateLinkParams overwrites that same entry with the uploaded URL, after which the bytes
 * can no longer be fetched. Nothing is kept between calls, while link parameters and builders are
 * changed in place.
 */
#include "sdk/invites/invites_util.h"

#include <array>
#include <utility>

#include "sdk/internal/core/util/text_utils.h"
#include "sdk/invites/invite_text_placeholders.h"

namespace tellovant::sdk::invites {

namespace {

// The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, pass this
// test and be trimmed off the ends.
bool isSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string trimmed(std::string text) {
  size_t begin = 0;
  while (begin < text.size() && isSpaceOrControl(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && isSpaceOrControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string InvitesUtil::formatInviteString(std::string_view text, const std::optional<std::string>& packageName,
                                            const std::optional<std::string>& userDisplayName,
                                            const std::optional<std::string>& inviteUrl, bool encode) {
  struct Fill {
    std::string_view placeholder;
    // A reference to the caller's argument, so a Fill is usable only while that call runs.
    const std::optional<std::string>& value;
  };
  const std::array<Fill, 3> fills{Fill{InternalInviteTextPlaceholders::PLACEHOLDER_APP_PACKAGE_NAME, packageName},
                                  Fill{InternalInviteTextPlaceholders::PLACEHOLDER_USER_DISPLAY_NAME, userDisplayName},
                                  Fill{InviteTextPlaceholders::PLACEHOLDER_APP_INVITE_URL, inviteUrl}};
  std::string filled;
  filled.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t bracket = text.find('[', pos);
    if (bracket == std::string_view::npos) {
      filled.append(text.substr(pos));
      break;
    }
    filled.append(text.substr(pos, bracket - pos));
    pos = bracket;
    const Fill* match = nullptr;
    for (const auto& fill : fills) {
      // A blank value counts as no match, which sends its placeholder down the literal path below.
      if (!isEmpty(fill.value) && text.substr(pos).starts_with(fill.placeholder)) {
        match = &fill;
        break;
      }
    }
    // Copying just the bracket and moving one character lets a placeholder begin right after it:
    // "[[USER_NAME]" with the name Ann gives "[Ann".
    if (match == nullptr) {
      filled.push_back('[');
      ++pos;
      continue;
    }
    filled.append(encode ? urlEncode(*match->value) : *match->value);
    pos += match->placeholder.size();
  }
  return trimmed(std::move(filled));
}

bool InvitesUtil::isEmpty(const std::optional<std::string>& value) {
  return internal::core::util::TextUtils::isEmptyTrimmed(value);
}

std::string InvitesUtil::urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // Three characters per byte is the worst case, so the loop never reallocates.
  encoded.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || byte == '.' || byte == '*' || byte == '_';
    if (unreserved) {
      encoded.push_back(c);
    } else if (byte == ' ') {
      encoded.push_back('+');
    } else {
      encoded.push_back('%');
      // The high four bits come first: the byte 0xC3 becomes "%C3".
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

std::optional<InvitesUtil::Bytes> InvitesUtil::getLandingPageImageData(const std::shared_ptr<const LinkParams>& linkParams) {
  if (!linkParams) return std::nullopt;
  const auto found = linkParams->find(std::string(LinkParams::KEY_CUSTOM_IMAGE));
  if (found == linkParams->end()) return std::nullopt;
  if (const auto* bytes = std::get_if<Bytes>(&found->second)) return *bytes;
  return std::nullopt;
}

void InvitesUtil::updateLinkParams(const std::shared_ptr<LinkParams>& linkParams, InviteContentInternal::Builder* builder,
                                   const std::shared_ptr<internal::mediaupload::MediaUrlCollection>& urls) {
  if (!linkParams || !urls) return;
  // Without an image URL the entry is set to the absent value rather than erased: the bytes are
  // gone, the key remains, and getStringValues skips it.
  auto imageUrl = urls->getImageUrl();
  (*linkParams)[std::string(LinkParams::KEY_CUSTOM_IMAGE)] =
      imageUrl ? LinkParamValue(std::move(*imageUrl)) : LinkParamValue(std::monostate{});
  if (builder != nullptr && linkParams->contains(std::string(InternalLinkParams::INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL))) {
    updateInviteContentBuilder(*builder, urls);
  }
}

void InvitesUtil::updateInviteContentBuilder(InviteContentInternal::Builder& builder,
                                             const std::shared_ptr<internal::mediaupload::MediaUrlCollection>& urls) {
  if (!urls) return;
  const auto mp4Url = urls->getMp4Url();
  // With no MP4 URL the comparison finds a difference, so a present image URL is taken.
  if (auto imageUrl = urls->getImageUrl(); imageUrl && imageUrl != mp4Url) builder.withImageUrl(std::move(imageUrl));
  if (auto gifUrl = urls->getGifUrl()) builder.withGifUrl(std::move(gifUrl));
  if (mp4Url) builder.withVideoUrl(mp4Url);
}

}  // namespace tellovant::sdk::invites

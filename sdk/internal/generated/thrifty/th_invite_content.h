// The content of an invite: image, localised subject and text, GIF and video.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds the media addresses of an invite as single texts and its wording as maps; it serves both
// as the app-wide default and as one channel's own content.
struct THInviteContent : Record<THInviteContent> {
  std::optional<std::string> imageUrl;
  // A present map may still lack the wanted key. Look it up with find(), since operator[] would
  // insert an empty text.
  std::optional<std::unordered_map<std::string, std::string>> subject;
  std::optional<std::unordered_map<std::string, std::string>> text;
  std::optional<std::string> gifUrl;
  std::optional<std::string> videoUrl;

  static constexpr auto fields() {
    return std::tuple{field<1, &THInviteContent::imageUrl>("imageUrl"),
                      field<2, &THInviteContent::subject>("subject"),
                      field<3, &THInviteContent::text>("text"),
                      field<4, &THInviteContent::gifUrl>("gifUrl"),
                      field<5, &THInviteContent::videoUrl>("videoUrl")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
